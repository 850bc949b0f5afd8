#pragma once
// Window colour schemes: UserData/Skins/<name>.color, one line of three
// integers separated by "," (hue, saturation and brightness shifts). The
// values are stored and shown; nothing draws with them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct ColourSchemeValues {
    int hue = 0;
    int saturation = 0;
    int brightness = 0;
    bool operator==(const ColourSchemeValues&) const = default;
};

class ColourSchemeFile {
public:
    // UserData/Skins/<name>.color for an Ansi scheme name.
    static std::filesystem::path path(std::string_view ansiName);

    // Writes the values, creating Skins when needed. False when the name is
    // not a plain file name (it holds one of "\/?*|<>: or a control
    // character, or is "." or "..") or the file cannot be written.
    static bool write(std::string_view ansiName, const ColourSchemeValues& values);

    // The scheme's values; nothing when the file is missing or unreadable.
    // Missing numbers read as 0; a number beyond its slider's reach
    // (hue ±181, saturation and brightness ±101) reads as that end.
    static std::optional<ColourSchemeValues> read(std::string_view ansiName);

    // Deletes the scheme's file; false when it is still there afterwards.
    static bool remove(std::string_view ansiName);

    // Names (Ansi, without ".color") of the schemes in Skins, sorted.
    static std::vector<std::string> names();
};

}  // namespace qm
