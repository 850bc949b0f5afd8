#pragma once
// The statistics page of "文本分析": characters, visible characters, counts
// of chosen strings, and the text's size in ANSI, UTF-8 and Unicode, plain
// or as a one-entry ZIP archive. Takes the document's UTF-8 text; characters
// are UTF-16 code units.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

struct TextSizes {
    std::int64_t ansi = 0;     // bytes in code page 936 (characters it lacks are dropped, as on saving)
    std::int64_t utf8 = 0;     // with the byte-order mark
    std::int64_t unicode = 0;  // UTF-16LE with the byte-order mark
    bool operator==(const TextSizes&) const = default;
};

class TextStatistics {
public:
    // The three bars together.
    static constexpr int kBarsWidth = 432;
    // The archive's one entry; its name is part of the archive's size.
    static constexpr std::string_view kZipEntryName = "TestZipSize.txt";

    // "总字符数:"
    static std::int64_t totalCharacters(std::string_view utf8);
    // "可见字符数:": total less ideographic spaces, TAB, LF, CR and 0x1E (ASCII spaces are visible).
    static std::int64_t visibleCharacters(std::string_view utf8);
    // A "字符:" box: non-overlapping occurrences, exact; an empty string counts 0.
    static std::int64_t occurrences(std::string_view utf8, std::string_view needle);

    static TextSizes sizes(std::string_view utf8);
    // "压缩成ZIP后": the size of a ZIP archive holding each byte form as its
    // one entry, deflated in memory at minizip's default level. Nothing is written.
    static TextSizes zipSizes(std::string_view utf8);
    // The size of such an archive for any bytes.
    static std::int64_t zipArchiveSize(std::string_view bytes);

    // "1.23(MB)", "1.23(KB)", "123(字节)"
    static std::string megabytes(std::int64_t bytes);
    static std::string kilobytes(std::int64_t bytes);
    static std::string byteCount(std::int64_t bytes);

    // Bar widths proportional to the sizes, together kBarsWidth.
    static std::array<int, 3> barWidths(const TextSizes& sizes);
    // The compressed bars, each in proportion to its uncompressed bar.
    static std::array<int, 3> compressedBarWidths(const TextSizes& plain, const TextSizes& zipped);
};

}  // namespace qm
