#pragma once
// One command text taken apart: verb, ":", argument, optional "/end".
// Commands are held as UTF-8 (command-line arguments arrive so; lines of
// start.txt are converted from Ansi), and every position the command rules
// count is counted in UTF-16 code units, as the user would count characters.

#include <string>
#include <string_view>

namespace qm {

enum class Verb {
    Unknown,
    Open,
    What,
    Start,
    Id,
    Code,
    CodeIs,
    Copy,
    Copp,
    Empt,
    Dbom,
    Bmu8,
    Bmun,
    Bmub,
    Tosi,
    Totw,
    Gtob,
    Btog,
    Gtos,
    Stog,
    Ba64,
    Ex64,
    Past,
    Paed,
    Parw,
};

// What a command needs from the desktop to run.
enum class DisplayNeed : int {
    None = 0,       // files only: runs without any display
    Clipboard = 1,  // the clipboard: a display connection, no window
    Windows = 2,    // windows: the main window's parts or a window of its own
};

struct ParsedCommand {
    enum class Kind {
        NotCommand,   // no ":" in it
        ToggleQuiet,  // "ne" or "looksky"
        Exit,         // "game over", "oi", "exit", "end"
        Verb,
    };
    Kind kind = Kind::NotCommand;
    Verb verb = Verb::Unknown;
    std::string verbText;      // lower-cased, without the "ne" prefix
    std::string argument;      // case kept, without the "/end" suffix
    bool quietPrefix = false;  // the verb began with "ne"
    bool exitAfter = false;    // the argument ended in "/end"
};

// Takes a command apart without running anything.
ParsedCommand parseCommand(std::string_view utf8);

Verb verbFromText(std::string_view lowerVerb);

// What running the command needs (None for anything that touches files only).
DisplayNeed displayNeed(const ParsedCommand& command);

// Whether running the command ends the program ("id" ignores "/end").
bool endsProgram(const ParsedCommand& command);

// ASCII letters lower-cased; other bytes kept.
std::string asciiLowerCase(std::string_view text);

// The text without its first `units` UTF-16 code units (a character beyond
// the Basic Multilingual Plane counts two; a byte that is not valid UTF-8
// counts one). A character cut in half is dropped whole.
std::string_view dropUtf16Units(std::string_view utf8, size_t units);

// One pair of surrounding double quotes removed; a quote anywhere else is
// part of the text (a file may be called a"b.txt).
std::string withoutQuotes(std::string_view text);

}  // namespace qm
