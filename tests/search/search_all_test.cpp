// "搜索全部" without the window: hits, line numbers, contexts and the
// columns of the result list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/SearchAll.h"

using namespace qm;

namespace {

using Hits = std::vector<SearchHit>;

Hits plain(std::string_view text, std::string pattern, bool matchCase = false) {
    return searchAll(text, {std::move(pattern), false, matchCase});
}
Hits regex(std::string_view text, std::string pattern) {
    return searchAll(text, {std::move(pattern), true, false});
}

}  // namespace

TEST(SearchAll, PlainHitsAreLeftToRightWithoutOverlap) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matchCase;
        Hits expected;
    };
    const Case cases[] = {
        {"ab ab", "ab", false, {{0, 2, 0}, {3, 5, 0}}},
        {"aaaa", "aa", false, {{0, 2, 0}, {2, 4, 0}}},
        {"xABCx abc", "abc", false, {{1, 4, 0}, {6, 9, 0}}},  // ASCII case folds...
        {"xABCx abc", "abc", true, {{6, 9, 0}}},              // ...unless asked
        {"ＡＢＣ abc", "ａｂｃ", false, {}},                  // full-width letters never fold
        {"天气\n天天", "天", false, {{0, 3, 0}, {7, 10, 1}, {10, 13, 1}}},
        {"abc", "", false, {}},  // an empty pattern lists nothing
        {"abc", "x", false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(plain(c.text, c.pattern, c.matchCase), c.expected) << c.pattern;
}

TEST(SearchAll, ExpressionsIgnoreCaseAndMatchCharacters) {
    EXPECT_EQ(searchAll("ABC", {"abc", true, true}), (Hits{{0, 3, 0}}));  // "区分大小写" is for plain mode only
    EXPECT_EQ(regex("第一章\r\n第二章", "第.章"), (Hits{{0, 9, 0}, {11, 20, 1}}));
    EXPECT_TRUE(regex("abc", "(").empty());
}

TEST(SearchAll, LineNumbersCountEveryKindOfLineEnd) {
    // Lines: "a" CRLF "b" LF "c" CR "d" CR CR LF "e"
    const std::string text = "a\r\nb\nc\rd\r\r\ne";
    const Hits hits = regex(text, "[a-e]");
    std::vector<std::int64_t> lines;
    for (const SearchHit& h : hits) lines.push_back(h.line);
    EXPECT_EQ(lines, (std::vector<std::int64_t>{0, 1, 2, 3, 5}));
    // A match starting on the LF of a CR LF is on the CR's line.
    EXPECT_EQ(regex("a\r\nb", "\\n")[0].line, 0);
    LineCounter counter(text);
    EXPECT_EQ(counter.lineOf(12), 5);
    EXPECT_EQ(counter.lineOf(0), 0);  // asking backwards starts again
}

TEST(SearchAll, KeepGoingCanStopALongSearch) {
    const std::string text(10000, 'a');
    size_t asked = 0;
    const Hits hits = searchAll(text, {"a", false, false}, [&](size_t n) {
        asked = n;
        return false;
    });
    EXPECT_EQ(asked, 4096u);
    EXPECT_EQ(hits.size(), 4096u);
}

TEST(SearchContext, WidensToWholeCharactersAndJoinsLines) {
    // 16 bytes before and 22 after, on ASCII.
    const std::string ascii = "0123456789abcdefghijKLMNOPQRSTUVWXYZ0123456789abcdef";
    EXPECT_EQ(searchContext(ascii, 20, 21), ascii.substr(4, 16 + 1 + 22));
    EXPECT_EQ(searchContext("ab", 0, 1), "ab");  // clipped at both ends
    // 17 bytes before the match the cut falls inside 中 (3 bytes): it moves back to its start.
    const std::string text = "中" + std::string(15, 'x') + "M" + "\r\n" + "after";
    EXPECT_EQ(searchContext(text, 18, 19), text.substr(0, 19) + " after");
    // The end cut inside a character moves forward to its end.
    const std::string tail = "M" + std::string(21, 'y') + "文z";
    EXPECT_EQ(searchContext(tail, 0, 1), tail.substr(0, 25));
}

TEST(SearchResults, CellsColumnsAndPositions) {
    auto text = std::make_shared<const std::string>("x1\r\nyy22\r\n");
    SearchResults results(text, regex(*text, "[0-9]*"));
    // Empty matches at 0, 1 ("1"), 2, 3, 4, 5, 6 ("22"), 8, 9, 10.
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results.cell(1, SearchResults::MatchColumn), "1");
    EXPECT_EQ(results.cell(1, SearchResults::LineColumn), "0");
    EXPECT_EQ(results.cell(1, SearchResults::StartColumn), "1");
    EXPECT_EQ(results.cell(1, SearchResults::EndColumn), "2");
    EXPECT_EQ(results.cell(1, SearchResults::ContextColumn), "x1 yy22 ");
    EXPECT_EQ(results.positionText(1), "1,2");

    SearchResults two(text, regex(*text, "[0-9]+"));
    EXPECT_EQ(two.columnText(SearchResults::MatchColumn), "1\r\n22");
    EXPECT_EQ(two.columnText(SearchResults::LineColumn), "0\r\n1");
    SearchResults empties(text, regex(*text, "^"));
    // An empty cell is a TAB ("^" does not match after the final line end, as in Perl).
    EXPECT_EQ(empties.columnText(SearchResults::MatchColumn), "\t\r\n\t");
    EXPECT_EQ(resultCounter(0), "共找到 0 个结果");
}
