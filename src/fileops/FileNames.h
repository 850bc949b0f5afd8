#pragma once
// File names as the file operations window splits, tests and shows them.
// Paths are the system's bytes with "/" between folders; texts are UTF-8.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::fileops {

inline constexpr std::string_view kFolderType = "文件夹";

// A path or a file name cut into folder (up to and including the last "/"),
// name and type (the text after the name's last "."). A leading dot is part
// of the name: ".bashrc" is a hidden file without a type, not an empty
// name of type "bashrc".
struct NameParts {
    std::string folder;
    std::string name;
    std::string type;
};
NameParts splitPath(std::string_view path);
// name + "." + type, or the name alone when the type is empty.
std::string joinName(std::string_view name, std::string_view type);

// Whether the system can have a file of this name in a folder: not empty,
// no "/" and no zero byte, not "." or "..", at most 255 bytes.
bool isLegalName(std::string_view fileName);

// "1 MB", "1 KB" or "300 字节": the size in MB, else KB, rounded to three
// decimals and then cut to a whole number, the first that is not zero.
std::string sizeText(std::uint64_t bytes);

// The picture of a row, by its type compared without regard to case.
enum class RowIcon { None, Text, Folder, NoType, Video, Shortcut };
RowIcon rowIcon(std::string_view type);

// The text's lines at LF with a CR before it dropped, so that CR LF and LF
// documents both split into their lines; an empty text is one empty line.
std::vector<std::string_view> splitLines(std::string_view text);
// The line break to write into a document: its own (CR LF, else LF), CR LF
// when it has none yet.
std::string_view lineBreakOf(std::string_view text);

// The modification time as local "YYYY-MM-DD HH:MM:SS".
std::string timeText(std::filesystem::file_time_type time);

}  // namespace qm::fileops
