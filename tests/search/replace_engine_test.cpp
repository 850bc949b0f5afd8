// ReplaceEngine: the replace window's edge cases as one table, fill, list
// replacement, tables, and zero-length expressions against perl's s///g.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileIO.h"
#include "search/ReplaceEngine.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace qm;

namespace {

// A fixed clock keeps the date and time variables' output the same on every run.
const LocalDateTime kNow{2015, 7, 9, 8, 5, 0};

// Only the flags under test are set; now always comes from kNow.
ReplaceOptions opts(bool regex, bool matchCase, bool variables, bool fill = false) {
    ReplaceOptions o;
    o.regex = regex;
    o.matchCase = matchCase;
    o.variables = variables;
    o.fill = fill;
    o.now = kNow;
    return o;
}

}  // namespace

// Expression mode ignores matchCase, while plain mode folds only ASCII letters, so full-width
// letters never match across case.
TEST(ReplaceEngine, EdgeCases) {
    struct Case {
        const char* what;
        const char* text;
        const char* find;
        const char* replacement;
        ReplaceOptions options;
        const char* expected;
    };
    // In fill mode each match takes the next single character of the replacement, wrapping around:
    // three matches with "甲乙" give 甲, 乙, 甲; variables are not expanded, so "%计数%" supplies just
    // '%'.
    const Case cases[] = {
        {"plain variables", "aXa", "a", "[%原文%%计数%]", opts(false, false, true), "[a0]X[a0]"},
        {"regex variables", "a1b22", "[0-9]+", "{%计数%:%原文%}", opts(true, false, true), "a{1:1}b{2:22}"},
        {"variables off", "a1", "[0-9]", "%计数%", opts(true, false, false), "a%计数%"},
        {"regex ignores match case", "ABC abc", "abc", "x", opts(true, true, false), "x x"},
        {"plain honours match case", "ABC abc", "abc", "x", opts(false, true, false), "ABC x"},
        {"plain folds ASCII only", "ABC ａｂｃ abc", "abc", "x", opts(false, false, false), "x ａｂｃ x"},
        {"longer and shorter pieces", "1 22 333 4", "[0-9]+", "<%原文%>", opts(true, false, true),
         "<1> <22> <333> <4>"},
        {"shorter piece", "aaa b aaa", "aaa", "", opts(false, false, false), " b "},
        {"non-overlapping", "aaaa", "aa", "b", opts(false, false, false), "bb"},
        {"empty plain find", "abc", "", "x", opts(false, false, false), "abc"},
        {"bad expression", "abc", "(", "x", opts(true, false, false), "abc"},
        {"no group references", "ab", "(a)", "$1\\1", opts(true, false, false), "$1\\1b"},
        {"characters GBK lacks survive", "😀a😀", "a", "€", opts(false, false, false), "😀€😀"},
        {"whole characters", "第一章 第二章", "第.章", "章", opts(true, false, false), "章 章"},
        {"date and time", "x", "x", "%当前时间%|%当前日期%", opts(false, false, true),
         "2015年7月9日8时5分|2015年7月9日"},
        {"matched text is not read for tokens", "a%计数%", "a%计数%", "%原文%", opts(true, false, true), "a%计数%"},
        {"fill", "□□□", "□", "甲乙", opts(false, false, false, true), "甲乙甲"},
        {"fill with empty replacement deletes", "a□b□", "□", "", opts(false, false, false, true), "ab"},
        {"fill expands no variable", "ab", "a", "%计数%", opts(false, false, true, true), "%b"},
        {"fill with regex, in text order", "a1b22c", "[0-9]+", "XY", opts(true, false, false, true), "aXbYc"},
        {"fill regex honours match case", "aA", "a", "X", opts(true, true, false, true), "XA"},
    };
    // Every case goes through the plain replaceAll with no guard; the message names the failing
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceEngine::replaceAll(c.text, c.find, c.replacement, c.options), c.expected) << c.what;
}

// Trailing zero parts are dropped from the end only: 8:00:00 loses minutes and seconds, but
// 0:00:07 keeps the zero hour and minute because a later part is non-zero.
TEST(ReplaceEngine, TimeTextDropsTrailingZeroParts) {
    EXPECT_EQ(currentTimeText({2015, 7, 9, 8, 5, 3}), "2015年7月9日8时5分3秒");
    EXPECT_EQ(currentTimeText({2015, 7, 9, 8, 0, 0}), "2015年7月9日8时");
    EXPECT_EQ(currentTimeText({2015, 7, 9, 0, 0, 0}), "2015年7月9日");
    EXPECT_EQ(currentTimeText({2015, 7, 9, 0, 0, 7}), "2015年7月9日0时0分7秒");
}

// Find and replacement lines pair by index; a find line past the last replacement reuses the last
// one, so "c" also becomes "y".
TEST(ReplaceEngine, ListReplace) {
    const ReplaceOptions o = opts(false, false, false);
    EXPECT_EQ(ReplaceEngine::replaceList("a b c", {"a", "b", "c"}, {"x", "y"}, o), "x y y");
    // An empty find line is skipped together with its replacement line, so "z" is never used.
    EXPECT_EQ(ReplaceEngine::replaceList("a b", {"a", "", "b"}, {"x", "z", "y"}, o), "x y");  // empty line skipped
    EXPECT_EQ(ReplaceEngine::replaceList("a b", {"a", "b"}, {}, o), " ");          // no replacement lines: deleted
    // The lines run in order on the running result: "ab" becomes "xb", which the second line turns
    // into "!".
    EXPECT_EQ(ReplaceEngine::replaceList("ab", {"a", "xb"}, {"x", "!"}, o), "!");  // each line on the previous result
    // "%计数%" restarts for each line.
    EXPECT_EQ(ReplaceEngine::replaceList("a a b b", {"a", "b"}, {"%计数%"}, opts(true, false, true)), "1 2 1 2");
}

// Counting goes past 4096 matches, and an expression that does not compile counts 0.
TEST(ReplaceEngine, CountsMatchesForTheQuestion) {
    EXPECT_EQ(ReplaceEngine::countMatches(std::string(500, 'a'), "a"), 500u);
    EXPECT_EQ(ReplaceEngine::countMatches("abc", "("), 0u);
}

TEST(ReplaceTable, SeparatorAndFilesWithoutOne) {
    // The separator line is wrapped in CRLF on both sides, so a formatted table is the find list,
    // the separator and the replacement list in turn.
    EXPECT_EQ(replaceTableSeparator(), "\r\n\\\\\\\\\\\\1-2/////\r\n");
    const ReplaceTable table{"a\r\nb", "x\r\ny"};
    const ReplaceTable back = parseReplaceTable(formatReplaceTable(table));
    EXPECT_EQ(back.findList, "a\r\nb");
    EXPECT_EQ(back.replacementList, "x\r\ny");
    // Text without the separator is taken whole as the find list, with an empty replacement list
    // and separated false; an empty replacement list that was formatted still reads back as
    // separated.
    const ParsedReplaceTable loose = parseReplaceTable("a\r\nb");
    EXPECT_EQ(loose.findList, "a\r\nb");
    EXPECT_EQ(loose.replacementList, "");
    EXPECT_FALSE(loose.separated);
    EXPECT_TRUE(parseReplaceTable(formatReplaceTable({"a", ""})).separated);
    EXPECT_EQ(splitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // A trailing line end yields a final empty line, while empty text yields no lines at all.
    EXPECT_EQ(splitLines("a\rb\r\n"), (std::vector<std::string>{"a", "b", ""})) << "a lone CR ends a line too";
    EXPECT_TRUE(splitLines("").empty());
}

// The m, s and i flags make perl treat ^ and $ per line, let . cross line ends and ignore case,
// which matches expression mode here; local $/ reads the whole input at once, and the patterns
// cover zero-length matches.
TEST(ReplaceEngineAgainstPerl, SameResultAsSubstituteG) {
    test::TempDir dir;
    const std::string text = "baaac 天天 aXa\n第一章 12 345\n\nend a";
    ASSERT_TRUE(writeFileAtomic(dir / "text.txt", text));
    static const std::string script = "my $p = shift; local $/; my $t = <STDIN>; $t =~ s/$p/-/gmsi; print $t;";
    for (const std::string pattern :
         {"a*", "x*", "^", "$", "\\b", "(?=天)", "[0-9]*", "a|", "天*", "\\d+", ".?", "(?<=a)", "^$", "a*?"}) {
        // -CSDA makes perl treat its standard streams and arguments as UTF-8, so matches fall on
        // whole characters as in the engine.
        const auto perl = test::runProgram({"perl", "-CSDA", "-e", script, pattern}, (dir / "text.txt").string());
        ASSERT_TRUE(perl.has_value()) << pattern;
        EXPECT_EQ(ReplaceEngine::replaceAll(text, pattern, "-", opts(true, false, false)), *perl) << pattern;
    }
}
