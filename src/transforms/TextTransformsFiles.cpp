/*
 * Hex conversion to and from files: hex text is written through writeFileAtomic, a file is read
 * whole through readFile, and the message and title for a failed write are built here.
 */
#include "transforms/TextTransformsFiles.h"

#include "codec/TextCodec.h"
#include "transforms/TextTransforms.h"

namespace qm::TextTransforms {

WriteResult WriteHexTextToFile(std::string_view hexText, const std::filesystem::path& path) {
    return writeFileAtomic(path, HexTextToBytes(hexText));
}

std::string HexFileWriteFailedMessage(const std::filesystem::path& path) {
    // Paths are UTF-8 on this system; the message is program text.
    return utf8ToAnsi("写出文件: " + path.string() + " 失败");
}

const std::string& HexFileErrorTitle() {
    return ansiLiteral("错误");
}

std::optional<std::string> FileToHexText(const std::filesystem::path& path) {
    std::string bytes;
    // A failed read gives nullopt, and no hex text is produced.
    if (!readFile(path, bytes)) return std::nullopt;
    return BytesToHexText(bytes);
}

}  // namespace qm::TextTransforms
