#pragma once
// The file side of the hex menu items: "&Z 16进制文本到文件..." and
// "&X 文件到16进制文本". The dialogs that pick the path are the caller's.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/FileIO.h"

namespace qm::TextTransforms {

// The hex text's bytes (HexTextToBytes), written to `path` exactly: one byte
// per pair, nothing added.
WriteResult WriteHexTextToFile(std::string_view hexText, const std::filesystem::path& path);

// What the user is told, in a box titled HexFileErrorTitle(), when that
// write fails: "写出文件: " + path + " 失败" (Ansi text).
std::string HexFileWriteFailedMessage(const std::filesystem::path& path);
const std::string& HexFileErrorTitle();  // "错误"

// The whole file as hex text (BytesToHexText); nullopt when it cannot be
// read, and the selection stays as it was.
std::optional<std::string> FileToHexText(const std::filesystem::path& path);

}  // namespace qm::TextTransforms
