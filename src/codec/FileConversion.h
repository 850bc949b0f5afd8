#pragma once
// A whole file's bytes converted to another encoding for tools that rewrite
// files in place (the drop converter, the encoding preview list). Such a
// rewrite must not be the moment a user's text is lost, so a conversion is
// refused, and the file left alone, when
//   - the file is not text: a NUL byte in its first 8 KiB while it reads
//     as Ansi or UTF-8 (UTF-16 text is full of them);
//   - its bytes are not valid in the encoding it is read in;
//   - the target cannot hold one of its characters.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

struct FileConversion {
    enum class Refusal { None, NotText, Invalid, Lossy };
    Refusal refusal = Refusal::None;
    TextEncoding from = TextEncoding::Ansi;
    std::string bytes;  // the converted file, with the target's mark for Unicode targets
    std::size_t badBytes = 0;
    std::size_t lostCharacters = 0;
    bool ok() const { return refusal == Refusal::None; }
};

// The NUL window of the text test.
inline constexpr std::size_t kTextProbeBytes = 8 * 1024;

// How a file without a mark is read when nobody says: valid UTF-8 holding
// a byte >= 0x80 is UTF-8 (Linux text), anything else Ansi.
TextEncoding detectFileEncoding(std::string_view bytes);

bool looksLikeText(std::string_view bytes, TextEncoding encoding);

// `source`: the encoding the user named, else detectFileEncoding. Ansi is
// code page `codePage` on both sides; `policy.conservative` is honoured,
// its strategy is not: nothing may be dropped or replaced.
FileConversion convertFile(std::string_view bytes, std::optional<TextEncoding> source, TextEncoding target,
                           int codePage, const CodecPolicy& policy);

// Where the file's old bytes are kept before it is rewritten: beside it,
// its name without extension + "_备份_." + extension (x.txt gives x_备份_.txt).
std::filesystem::path conversionBackupPath(const std::filesystem::path& file);

// Why the file was left alone, for a message (UTF-8): "不是文本文件",
// "不是有效的 UTF-8 文本（3 个无效字节）", "有 2 个字符无法用 ANSI 表示".
std::string refusalText(const FileConversion& conversion, TextEncoding target);

}  // namespace qm
