// RegexDialect and the boundary-aware plain find on GBK bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/AnsiFind.h"
#include "search/RegexDialect.h"

using namespace qm;

namespace {

// GBK bytes of a few characters, spelled out so that the tests do not
// depend on the codec.
const std::string kZhong = "\xD6\xD0";     // 中
const std::string kWen = "\xCE\xC4";       // 文
const std::string kTrailA = "\x81\x41";    // 丄: second byte is 'A'
const std::string kTrailLowA = "\x81\x61"; // 乤: second byte is 'a'
const std::string kTrailBackslash = "\x81\x5C";  // 乗: second byte is '\'
const std::string kTrailBar = "\x81\x7C";        // 亅: second byte is '|'

std::vector<RegexSpan> all(std::string_view pattern, std::string_view text,
                           RegexDialect::Case letterCase = RegexDialect::Case::Insensitive) {
    return RegexDialect(pattern, letterCase).findAll(text);
}

}  // namespace

TEST(RegexDialect, LineAnchorsMatchAtEveryCrLfLine) {
    const std::string text = "x\r\nabc\r\nabcd\r\nabc";
    EXPECT_EQ(all("^abc$", text), (std::vector<RegexSpan>{{3, 3}, {14, 3}}));
    EXPECT_EQ(all("^", "a\r\nb"), (std::vector<RegexSpan>{{0, 0}, {3, 0}}));
    EXPECT_EQ(all("$", "a\r\nb"), (std::vector<RegexSpan>{{1, 0}, {4, 0}}));
}

TEST(RegexDialect, DotMatchesLineBreaks) {
    EXPECT_EQ(all("a.b", "a\nb"), (std::vector<RegexSpan>{{0, 3}}));
    EXPECT_EQ(all("a..b", "a\r\nb"), (std::vector<RegexSpan>{{0, 4}}));
    EXPECT_EQ(all("a.*b", "a\r\nxx\r\nb"), (std::vector<RegexSpan>{{0, 8}}));
}

TEST(RegexDialect, CaseInsensitiveUnlessAsked) {
    EXPECT_EQ(all("abc", "xABCx"), (std::vector<RegexSpan>{{1, 3}}));
    EXPECT_TRUE(all("abc", "xABCx", RegexDialect::Case::Sensitive).empty());
    EXPECT_EQ(all("abc", "xabcx", RegexDialect::Case::Sensitive), (std::vector<RegexSpan>{{1, 3}}));
}

TEST(RegexDialect, PatternThatDoesNotCompileMatchesNothing) {
    for (const char* pattern : {"(", "[a-", "a{2,1}", "*a", "(?<"}) {
        RegexDialect regex(pattern);
        EXPECT_FALSE(regex.valid()) << pattern;
        EXPECT_TRUE(regex.findAll("a(b[a-*a").empty()) << pattern;
        EXPECT_FALSE(regex.search("a(b", 0).has_value()) << pattern;
    }
}

TEST(RegexDialect, MatchesNeverStartInsideADoubleByteCharacter) {
    // 'A' and 'a' hide as second bytes; only the real letters count.
    const std::string text = kTrailA + "A" + kTrailLowA + "xa";
    EXPECT_EQ(all("a", text), (std::vector<RegexSpan>{{2, 1}, {6, 1}}));
    EXPECT_EQ(all("[a-z]+", text), (std::vector<RegexSpan>{{2, 1}, {5, 2}}));
    // An empty match may sit between characters, never between two bytes of one.
    EXPECT_EQ(all("x*", kZhong + kWen), (std::vector<RegexSpan>{{0, 0}, {2, 0}, {4, 0}}));
}

TEST(RegexDialect, LeftmostBoundaryMatchIsFoundAfterARejectedOne) {
    // "AB" first appears from the second byte of 丄; the real one follows.
    const std::string text = kTrailA + "B" + "AB";
    auto match = RegexDialect("AB").search(text, 0);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->offset, 3u);
}

TEST(RegexDialect, ChineseCharactersInPatternsAndTexts) {
    const std::string text = "a" + kZhong + kWen + "b" + kZhong;
    EXPECT_EQ(all(kZhong + kWen, text), (std::vector<RegexSpan>{{1, 4}}));
    EXPECT_EQ(all(kZhong + "+", text).size(), 2u);
    // A character whose second byte is a metacharacter stays a literal.
    const std::string tricky = "x" + kTrailBackslash + "d" + kTrailBar + "y";
    EXPECT_EQ(all(kTrailBackslash + "d", tricky), (std::vector<RegexSpan>{{1, 3}}));
    EXPECT_EQ(all(kTrailBar + "y", tricky), (std::vector<RegexSpan>{{4, 3}}));
    EXPECT_TRUE(RegexDialect("[" + kTrailBar + "]").valid());
}

TEST(RegexDialect, FindAllIsLeftToRightAndNonOverlapping) {
    EXPECT_EQ(all("aa", "aaaaa"), (std::vector<RegexSpan>{{0, 2}, {2, 2}}));
    EXPECT_EQ(all("\\+?[0-9]+", "a+12 b-3"), (std::vector<RegexSpan>{{1, 3}, {7, 1}}));
    EXPECT_EQ(all("b*", "abb"), (std::vector<RegexSpan>{{0, 0}, {1, 2}, {3, 0}}));
}

TEST(RegexDialect, SearchFromAPositionSeesTheTextBeforeIt) {
    RegexDialect startOfLine("^b");
    EXPECT_FALSE(startOfLine.search("ab", 1).has_value());
    EXPECT_TRUE(startOfLine.search("a\nb", 2).has_value());
    EXPECT_FALSE(RegexDialect("\\Ab").search("ab", 1).has_value());
    EXPECT_FALSE(RegexDialect("\\bb").search("ab", 1).has_value());
    // A start inside a character moves to the next boundary.
    auto match = RegexDialect("A").search(kTrailA + "A", 1);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->offset, 2u);
}

TEST(RegexDialect, CaptureGroups) {
    std::vector<RegexSpan> groups;
    auto match = RegexDialect("(\\d+)-(x)?(\\d+)").search("tel 0511-2243421", 0, 0, &groups);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(*match, (RegexSpan{4, 12}));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (RegexSpan{4, 4}));
    EXPECT_EQ(groups[1].offset, std::string_view::npos);
    EXPECT_EQ(groups[2], (RegexSpan{9, 7}));
}

TEST(AnsiFind, FindsOnlyOnCharacterBoundaries) {
    const std::string text = kTrailA + "A" + kZhong + "A";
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
