/*
 * Checks TextStatistics: character counts in UTF-16 code units with and without invisible
 * characters, non-overlapping substring counts, byte sizes of the text in ANSI, UTF-8 and UTF-16
 * including their marks, size labels, bar widths, and zip archive sizes computed in memory. The
 * zip sizes are compared with archives that ZipArchive writes to a temporary directory, so both
 * must produce the same bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "support/TempDir.h"
#include "tools/TextStatistics.h"

namespace qm {
namespace {

TEST(TextStatistics, CharacterCountsTable) {
    struct Case {
        const char* text;
        std::int64_t total;
        std::int64_t visible;
    } cases[] = {
        {"a b", 3, 3},        // ASCII spaces are visible
        {"a\tb\r\nc", 6, 3},  // TAB and a CR LF pair take 3
        {"中文　字", 4, 3},   // the ideographic space is not visible
        {"x\x1Ey", 3, 2},     // nor is 0x1E
        {"𠀀", 2, 2},         // outside the BMP: two code units
        {"é한", 2, 2},       {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextStatistics::totalCharacters(c.text), c.total) << c.text;
        EXPECT_EQ(TextStatistics::visibleCharacters(c.text), c.visible) << c.text;
    }
}

TEST(TextStatistics, OccurrencesAreExactAndNonOverlapping) {
    EXPECT_EQ(TextStatistics::occurrences("一。二。三.", "。"), 2);
    // "aaaa" holds "aa" twice, not three times: the search resumes after each match. Matching is
    // case-sensitive, and an empty needle counts 0.
    EXPECT_EQ(TextStatistics::occurrences("aaaa", "aa"), 2);
    EXPECT_EQ(TextStatistics::occurrences("Aa", "a"), 1);
    EXPECT_EQ(TextStatistics::occurrences("abc", ""), 0);
}

TEST(TextStatistics, SizesTable) {
    struct Case {
        const char* text;
        TextSizes expected;
    } cases[] = {
        {"", {0, 3, 2}},  // only the marks
        {"ab", {2, 5, 6}},    {"中文", {4, 9, 6}},
        {"a\r\n", {3, 6, 8}}, {"𠀀", {0, 7, 6}},  // the code page lacks it: nothing in ANSI
        {"한", {0, 6, 4}},
    };
    // The three numbers are the ANSI, UTF-8 and UTF-16 sizes: 中文 takes 4 bytes in GBK, 6 + 3 in
    // UTF-8 with its mark, and 4 + 2 in UTF-16 with its mark.
    for (const Case& c : cases) EXPECT_EQ(TextStatistics::sizes(c.text), c.expected) << c.text;
}

TEST(TextStatistics, SizeTexts) {
    // 1572864 / 1048576 = 1.5 and 1536 / 1024 = 1.5, each shown with two decimals.
    EXPECT_EQ(TextStatistics::megabytes(1572864), "1.50(MB)");
    EXPECT_EQ(TextStatistics::kilobytes(1536), "1.50(KB)");
    EXPECT_EQ(TextStatistics::kilobytes(0), "0.00(KB)");
    EXPECT_EQ(TextStatistics::byteCount(42), "42(字节)");
}

TEST(TextStatistics, BarsShareTheirWidth) {
    // The largest size gets 216 and the others scale with it: 100 / 200 · 216 = 108. All-zero
    // sizes give zero-width bars. The compressed bars use the same scale, so 50 → 54 and 25 → 27.
    const auto bars = TextStatistics::barWidths({100, 100, 200});
    EXPECT_EQ(bars[0], 108);
    EXPECT_EQ(bars[1], 108);
    EXPECT_EQ(bars[2], 216);
    const auto none = TextStatistics::barWidths({0, 0, 0});
    EXPECT_EQ(none[0] + none[1] + none[2], 0);
    const auto zipped = TextStatistics::compressedBarWidths({100, 100, 200}, {50, 25, 200});
    EXPECT_EQ(zipped[0], 54);
    EXPECT_EQ(zipped[1], 27);
    EXPECT_EQ(zipped[2], 216);
}

// The size computed in memory is the size of the archive minizip writes for
// the same bytes under the same entry name.
TEST(TextStatistics, ZipSizeMatchesARealArchive) {
    test::TempDir dir;
    // A fixed seed makes the noise sample the same on every run.
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 200000; ++i) noise.push_back(static_cast<char>('a' + random() % 26));
    const std::string samples[] = {"", "hello", std::string(100000, 'x'), noise, "中文𠀀 한"};
    for (const std::string& bytes : samples) {
        // The file carries kZipEntryName because the entry name is stored in the archive and so
        // changes its size.
        const std::filesystem::path file = dir / std::string(TextStatistics::kZipEntryName);
        ASSERT_TRUE(writeFileAtomic(file, bytes));
        const std::filesystem::path zip = dir / "TestZipSize.zip";
        ASSERT_TRUE(ZipArchive::compressFiles({file}, zip));
        EXPECT_EQ(TextStatistics::zipArchiveSize(bytes), static_cast<std::int64_t>(std::filesystem::file_size(zip)))
            << bytes.size();
    }
}

TEST(TextStatistics, ZipSizesOfTheThreeForms) {
    const std::string text(50000, 'a');
    const TextSizes zipped = TextStatistics::zipSizes(text);
    EXPECT_EQ(zipped.ansi, TextStatistics::zipArchiveSize(text));
    // The UTF-8 form is compressed with its mark, and the UTF-16 form is built as FF FE followed
    // by each ASCII byte and a zero byte.
    EXPECT_EQ(zipped.utf8, TextStatistics::zipArchiveSize("\xEF\xBB\xBF" + text));
    std::string utf16("\xFF\xFE", 2);
    for (char c : text) utf16 += std::string{c, '\0'};
    EXPECT_EQ(zipped.unicode, TextStatistics::zipArchiveSize(utf16));
    EXPECT_LT(zipped.ansi, 1000);
}

}  // namespace
}  // namespace qm
