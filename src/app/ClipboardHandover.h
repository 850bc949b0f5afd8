#pragma once
// Keeping copied text on the clipboard after the program ends. On X11 the
// clipboard holds no data, only an owner that answers requests, so text
// copied by a command that ends the program would vanish with it. Before
// ending, the program hands the text to a background copy of itself
// (started as "<program> --clipboard-server", in a session of its own,
// standard streams on the null device) that owns the clipboard without a
// window until another program takes the clipboard over, as xclip does.

#include <string_view>

namespace qm {

inline constexpr std::string_view kClipboardServerArgument = "--clipboard-server";

// Starts the background copy with the text (UTF-8) and waits until it owns
// the clipboard. False when it could not be started or did not get it.
bool handOverClipboard(std::string_view utf8);

// The background copy's main: reads the text from standard input, takes
// the clipboard, answers "ok" on standard output, lets go of its standard
// streams and serves until the clipboard belongs to another program.
int serveClipboard(int argc, char** argv);

}  // namespace qm
