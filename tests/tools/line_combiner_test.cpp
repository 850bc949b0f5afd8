/*
 * Table-driven checks of LineCombiner's static text tools: merge pairs lines of two texts, cut
 * splits each line into a left and a right text, sort reorders lines, pieces or characters, and
 * the split functions insert CR LF breaks, with pieceLength choosing the piece size for
 * splitIntoLines. Each table feeds CR LF text and compares the result with a literal string. Most
 * tables include edge inputs such as empty text, zero or negative counts, Han text and characters
 * outside the BMP, where a count always covers whole characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/LineCombiner.h"

namespace qm {
namespace {

TEST(LineCombiner, MergeTable) {
    struct Case {
        const char* a;
        const char* b;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"1\r\n2\r\n3", "a\r\nb\r\nc\r\nd\r\ne", ",", "1,a\r\n2,b\r\n3,c\r\nd\r\ne"},
        {"1\r\n2\r\n3\r\n4", "a", "--", "1--a\r\n2\r\n3\r\n4"},
        {"", "", ",", ","},
        {"x", "y", "", "xy"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineCombiner::merge(c.a, c.b, c.separator), c.expected) << c.a;
}

// Under the separator rule a line without the separator adds to neither side, and each line that
// does add keeps its CR LF, even when a later line drops out. By count, a line not longer than the
// count goes wholly to one side: "xy" with 3 lands left under FromLeft and right under FromRight.
// A count of zero or below puts everything on the right, and an empty separator gives two empty
// results.
TEST(LineCombiner, CutTable) {
    struct Case {
        const char* text;
        CutRule rule;
        const char* separator;
        long long count;
        const char* left;
        const char* right;
    } cases[] = {
        {"a=1\r\nb\r\nc=3", CutRule::Separator, "=", 0, "a\r\nc", "1\r\n3"},
        {"a=1\r\nb", CutRule::Separator, "=", 0, "a\r\n", "1\r\n"},  // the last line did not contribute
        {"k==v=w", CutRule::Separator, "==", 0, "k", "v=w"},         // the first occurrence
        {"a=1", CutRule::Separator, "", 0, "", ""},
        {"abcd\r\nxy", CutRule::FromLeft, "", 3, "abc\r\nxy", "d\r\n"},
        {"abcd\r\nxy", CutRule::FromRight, "", 3, "a\r\n", "bcd\r\nxy"},
        {"中文字", CutRule::FromLeft, "", 1, "中", "文字"},
        {"abc", CutRule::FromLeft, "", 0, "", "abc"},
        {"abc", CutRule::FromLeft, "", -2, "", "abc"},
        // A count inside a character outside the BMP takes the whole character.
        {"𠀀b", CutRule::FromLeft, "", 1, "𠀀", "b"},
        {"a𠀀", CutRule::FromRight, "", 1, "a𠀀", ""},
    };
    for (const Case& c : cases) {
        const CutResult result = LineCombiner::cut(c.text, c.rule, c.separator, c.count);
        EXPECT_EQ(result.left, c.left) << c.text << " " << c.count;
        EXPECT_EQ(result.right, c.right) << c.text << " " << c.count;
    }
}

// A pivot splits a line into the part before the pivot, the pivot itself and the part after, then
// writes them as after, pivot, before. For position 3, "abcde" gives "ab", "c", "de", so "decab".
// The separator pivot splits at the first "=": "a=b=c" becomes "b=c" + "=" + "a".
TEST(LineCombiner, SortTable) {
    SortOptions reverse{.reverseLines = true};
    SortOptions sortOnly{.sortLines = true};
    SortOptions reverseThenSort{.reverseLines = true, .sortLines = true};
    SortOptions characters{.reverseCharacters = true};
    SortOptions pieces{.sortPieces = true, .pieceSeparator = ","};
    SortOptions pivotLeft{.pivot = SortOptions::Pivot::Position, .pivotPosition = 3};
    SortOptions pivotRight{.pivot = SortOptions::Pivot::Position, .pivotPosition = 2, .pivotFromRight = true};
    SortOptions pivotSeparator{.pivot = SortOptions::Pivot::Separator, .pivotSeparator = "="};
    SortOptions nothing;
    struct Case {
        const char* text;
        const SortOptions& options;
        const char* expected;
    } cases[] = {
        {"b\r\na\r\nc", reverse, "c\r\na\r\nb"},
        {"b\r\na\r\nc", sortOnly, "a\r\nb\r\nc"},
        {"b\r\na\r\nc", reverseThenSort, "a\r\nb\r\nc"},  // sorting decides the final order
        // Pinyin order: zhong, a, ba; digits and Latin letters before Han.
        {"中\r\n阿\r\n爸\r\nz\r\n1", sortOnly, "1\r\nz\r\n阿\r\n爸\r\n中"},
        {"北京\r\n上海\r\n广州\r\n深圳", sortOnly, "北京\r\n广州\r\n上海\r\n深圳"},
        {"abc\r\n中文", characters, "cba\r\n文中"},
        {"c,a,b\r\n乙,甲", pieces, "a,b,c\r\n甲,乙"},
        {"abcde\r\nab", pivotLeft, "decab\r\nab"},  // "ab" is not longer than 3
        {"abcde", pivotRight, "edabc"},             // f = 5 - 2 + 1 = 4
        {"k=v\r\nnone\r\na=b=c", pivotSeparator, "v=k\r\nnone\r\nb=c=a"},
        {"b\r\na", nothing, "b\r\na"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineCombiner::sort(c.text, c.options), c.expected) << c.text;
}

// Duplicate lines stay next to each other in the sorted result, and empty text sorts to empty
// text.
TEST(LineCombiner, EqualLinesKeepTheirOrder) {
    EXPECT_EQ(LineCombiner::sortLines("b\r\na\r\nb\r\na"), "a\r\na\r\nb\r\nb");
    EXPECT_EQ(LineCombiner::sortLines(""), "");
}

// By length, a CR LF follows every full piece of n characters, including one that ends the text.
// By line count, the piece length comes from pieceLength, so the number of lines can differ from
// n. A length of zero or below leaves the text unchanged.
TEST(LineCombiner, SplitTable) {
    struct Case {
        const char* text;
        bool byLength;
        long long n;
        const char* expected;
    } cases[] = {
        {"abcdefg", true, 3, "abc\r\ndef\r\ng"},
        {"abcdef", true, 3, "abc\r\ndef\r\n"},
        {"abcdef", true, 0, "abcdef"},
        {"abcdef", true, -1, "abcdef"},
        {"a\r\nbc", true, 2, "a\r\r\n\nb\r\nc"},  // line breaks count as characters
        {"", true, 3, ""},
        {"abcdefg", false, 3, "ab\r\ncd\r\nef\r\ng"},        // P = 7/3 rounded = 2
        {"abcdefghij", false, 4, "abc\r\ndef\r\nghi\r\nj"},  // P = 2.5 rounded up = 3
        {"abcdef", false, 3, "ab\r\ncd\r\nef\r\n"},          // the piece ending at the end keeps its CR LF
        {"abcdef", false, 0, "abcdef"},
        {"ab", false, 5, "ab"},  // P = 0: the text stays as it is
        {"", false, 3, ""},
        {"𠀀𠀀𠀀", true, 3, "𠀀𠀀\r\n𠀀\r\n"},  // a break never splits a character
    };
    for (const Case& c : cases) {
        const std::string got =
            c.byLength ? LineCombiner::splitByLength(c.text, c.n) : LineCombiner::splitIntoLines(c.text, c.n);
        EXPECT_EQ(got, c.expected) << c.text << " " << c.n;
    }
}

// The length is divided by the count and rounded to the nearest integer, with halves rounded up.
// 10 / 4 = 2.5 gives 3, 2 / 3 gives 1 and 1 / 3 gives 0. A count of 0 gives 0 instead of dividing.
TEST(LineCombiner, PieceLengthRoundsHalvesUp) {
    EXPECT_EQ(LineCombiner::pieceLength(7, 3), 2);
    EXPECT_EQ(LineCombiner::pieceLength(10, 4), 3);
    EXPECT_EQ(LineCombiner::pieceLength(9, 3), 3);
    EXPECT_EQ(LineCombiner::pieceLength(1, 3), 0);
    EXPECT_EQ(LineCombiner::pieceLength(2, 3), 1);
    EXPECT_EQ(LineCombiner::pieceLength(5, 0), 0);
}

}  // namespace
}  // namespace qm
