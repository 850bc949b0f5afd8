// RegexDialect on UTF-8 text, the match cache, and the boundary-aware plain
// find on GBK bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/AnsiFind.h"
#include "search/RegexDialect.h"
#include "search/RegexMatchCache.h"

using namespace qm;

namespace {

using Spans = std::vector<RegexSpan>;

Spans all(std::string_view pattern, std::string_view text,
          RegexDialect::Case letterCase = RegexDialect::Case::Insensitive) {
    return RegexDialect(pattern, letterCase).findAll(text);
}

// GBK bytes, spelled out so that the plain-find tests do not depend on the codec.
const std::string kGbkZhong = "\xD6\xD0";   // 中
const std::string kGbkTrailA = "\x81\x41";  // 丄: second byte is 'A'

}  // namespace

TEST(RegexDialect, LineAnchorsMatchAtEveryLineWhateverItsEnd) {
    const std::string text = "x\r\nabc\r\nabcd\nabc\rabc";
    EXPECT_EQ(all("^abc$", text), (Spans{{3, 3}, {13, 3}, {17, 3}}));
    EXPECT_EQ(all("^", "a\r\nb\nc\rd"), (Spans{{0, 0}, {3, 0}, {5, 0}, {7, 0}}));
    EXPECT_EQ(all("$", "a\r\nb"), (Spans{{1, 0}, {4, 0}}));
}

TEST(RegexDialect, DotMatchesLineBreaks) {
    EXPECT_EQ(all("a.b", "a\nb"), (Spans{{0, 3}}));
    EXPECT_EQ(all("a..b", "a\r\nb"), (Spans{{0, 4}}));
    EXPECT_EQ(all("a.*b", "a\r\nxx\r\nb"), (Spans{{0, 8}}));
}

// The faults of a byte-wise engine on Chinese text, one row each.
TEST(RegexDialect, WorksOnCharactersNotBytes) {
    struct Case {
        const char* pattern;
        const char* text;
        Spans expected;
    };
    const Case cases[] = {
        {"第.章", "第一章 第二章", {{0, 9}, {10, 9}}},              // "." is one whole character
        {"[\\u4e00-\\u9fa5]+", "ab中文cd汉字", {{2, 6}, {10, 6}}},  // the wizard's 取中文单词
        {"\\u4e2d", "中", {{0, 3}}},                                // \uHHHH names a character
        {"\\x{4e2d}", "中", {{0, 3}}},                              // and so does Perl's \x{HHHH}
        {"\\Q\\x{\\E", "\\x{", {{0, 3}}},                           // except where quoted
        {"中+", "中中文中", {{0, 6}, {9, 3}}},                      // quantifier on the whole character
        {"[中文]", "文a中", {{0, 3}, {4, 3}}},
        {"\\w+", "汉字ab，x", {{0, 8}, {11, 1}}},  // \w knows Chinese letters
        {"..", "中文", {{0, 6}}},
        {"ａ", "Ａａ", {{0, 3}, {3, 3}}},          // folding is Unicode's
        {"x*", "中文", {{0, 0}, {3, 0}, {6, 0}}},  // empty matches only between characters
    };
    for (const Case& c : cases) EXPECT_EQ(all(c.pattern, c.text), c.expected) << c.pattern << " in " << c.text;
}

TEST(RegexDialect, CaseInsensitiveUnlessAsked) {
    EXPECT_EQ(all("abc", "xABCx"), (Spans{{1, 3}}));
    EXPECT_TRUE(all("abc", "xABCx", RegexDialect::Case::Sensitive).empty());
    EXPECT_EQ(all("abc", "xabcx", RegexDialect::Case::Sensitive), (Spans{{1, 3}}));
}

TEST(RegexDialect, PatternThatDoesNotCompileMatchesNothing) {
    for (const char* pattern : {"(", "[a-", "a{2,1}", "*a", "(?<", "\\x{110000}", "\xE4\xB8"}) {
        RegexDialect regex(pattern);
        EXPECT_FALSE(regex.valid()) << pattern;
        EXPECT_TRUE(regex.findAll("a(b[a-*a").empty()) << pattern;
        EXPECT_FALSE(regex.search("a(b", 0).has_value()) << pattern;
    }
}

TEST(RegexDialect, BytesThatAreNotUtf8AreNeverPartOfAMatch) {
    // A lone continuation byte and a cut-off sequence among valid characters.
    const std::string text = std::string("a\x80") + "b\xE4\xB8" + "中";
    EXPECT_EQ(all(".", text), (Spans{{0, 1}, {2, 1}, {5, 3}}));
    EXPECT_EQ(all("b.", text), Spans{});
}

TEST(RegexDialect, FindAllIsLeftToRightAndNonOverlapping) {
    EXPECT_EQ(all("aa", "aaaaa"), (Spans{{0, 2}, {2, 2}}));
    EXPECT_EQ(all("\\+?[0-9]+", "a+12 b-3"), (Spans{{1, 3}, {7, 1}}));
    EXPECT_EQ(all("b*", "abb"), (Spans{{0, 0}, {1, 2}, {3, 0}}));
}

TEST(RegexDialect, BacktrackingWithoutEndStopsYieldingMatches) {
    const std::string text = std::string(40, 'a') + "!";
    RegexDialect regex("(a+)+$");
    EXPECT_TRUE(regex.valid());
    EXPECT_TRUE(regex.findAll(text).empty());
}

TEST(RegexDialect, SearchFromAPositionSeesTheTextBeforeIt) {
    RegexDialect startOfLine("^b");
    EXPECT_FALSE(startOfLine.search("ab", 1).has_value());
    EXPECT_TRUE(startOfLine.search("a\nb", 2).has_value());
    EXPECT_FALSE(RegexDialect("\\Ab").search("ab", 1).has_value());
    EXPECT_FALSE(RegexDialect("\\bb").search("ab", 1).has_value());
    EXPECT_EQ(RegexDialect("(?<=中)b").search("中b", 3), (RegexSpan{3, 1}));
}

TEST(RegexDialect, CaptureGroups) {
    std::vector<RegexSpan> groups;
    auto match = RegexDialect("(\\d+)-(x)?(\\d+)").search("tel 0511-2243421", 0, &groups);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(*match, (RegexSpan{4, 12}));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (RegexSpan{4, 4}));
    EXPECT_EQ(groups[1].offset, std::string_view::npos);
    EXPECT_EQ(groups[2], (RegexSpan{9, 7}));
}

TEST(RegexDialect, LengthsInCharactersAndUtf16Units) {
    EXPECT_EQ(utf8CharCount("a中b"), 3u);
    EXPECT_EQ(utf16Length("a中b"), 3u);
    EXPECT_EQ(utf8CharCount("😀a"), 2u);
    EXPECT_EQ(utf16Length("😀a"), 3u);
    EXPECT_EQ(utf16Length(""), 0u);
}

TEST(RegexMatchCache, ScansOncePerStateOfTextAndExpression) {
    RegexMatchCache cache;
    const std::string text = "a1 b22 c333";
    EXPECT_EQ(cache.matches(1, text, "[0-9]+").size(), 3u);
    EXPECT_EQ(cache.matches(1, text, "[0-9]+").size(), 3u);
    EXPECT_EQ(cache.scans(), 1u);
    EXPECT_EQ(cache.matches(2, "x1", "[0-9]+").size(), 1u);  // a new revision
    EXPECT_EQ(cache.matches(2, "x1", "[a-z]").size(), 1u);   // a new expression
    EXPECT_EQ(cache.matches(2, "x1", "X", RegexDialect::Case::Sensitive).size(), 0u);
    EXPECT_EQ(cache.scans(), 4u);
}

TEST(AnsiFind, FindsOnlyOnCharacterBoundaries) {
    const std::string text = kGbkTrailA + "A" + kGbkZhong + "A";
    EXPECT_EQ(findAnsiFrom(text, "A", 0), 2u);
    EXPECT_EQ(findAnsiFrom(text, "A", 3), 5u);
    EXPECT_EQ(findAnsiFrom(text, "A", 6), std::string_view::npos);
    // A start inside a character moves on to the next boundary.
    EXPECT_EQ(findAnsiFrom(text, "A", 1), 2u);
    // A walk from a later boundary gives the same answer as one from the start.
    EXPECT_EQ(findAnsiFrom(text, "A", 3, 3), 5u);
    EXPECT_EQ(boundaryAtOrAfter(text, 4, 2), 5u);
    EXPECT_EQ(boundaryAtOrAfter(text, 99, 0), text.size());
}
