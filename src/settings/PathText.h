#pragma once
// Paths in the program's text (GBK INI files, the exchange's answers). A
// path whose every character GBK holds is written as GBK, as before; any
// other path (é, 한, emoji) would lose characters there, so it is written
// in a reversible ASCII form: "utf8:" and its UTF-8 bytes with every byte
// outside printable ASCII, and "%", as %HH. A path that itself starts with
// "utf8:" takes that form too, so reading back always gives the path.

#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

inline constexpr std::string_view kPathTextPrefix = "utf8:";

std::string pathToAnsiText(const std::filesystem::path& path);
std::filesystem::path pathFromAnsiText(std::string_view ansi);

// The same for any UTF-8 value of a GBK file (a setting the user typed, an
// insertion text): GBK when GBK holds it, the reversible form otherwise.
std::string textToAnsiText(std::string_view utf8);
std::string textFromAnsiText(std::string_view ansi);

}  // namespace qm
