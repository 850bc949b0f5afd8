#pragma once
// Desktop entry files (*.desktop), which a plug-in path may name: the keys
// of the "Desktop Entry" group that starting one needs, and its Exec line
// turned into an argument vector by the rules of the desktop-entry format.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct DesktopEntry {
    std::string type;  // "Application", "Link", "Directory"
    std::string name;
    std::string exec;
    std::string path;  // working directory
    bool terminal = false;
};

// Nothing when the text has no "Desktop Entry" group.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view utf8);

// The Exec line as arguments: quoting undone, field codes for files and
// URLs dropped (the entry is started without any), %c the name, %k the
// entry's own file, %% a percent sign. Nothing when the line is empty or
// its quoting is broken.
std::optional<std::vector<std::string>> desktopExecArguments(const DesktopEntry& entry, std::string_view entryFile);

}  // namespace qm
