/*
 * Tests SequenceCheck. run gives one row per line of CR LF text, with its chosen number, or -1
 * when none is chosen. numbersOf takes the digit runs of a line, and withoutExceptions removes
 * exception strings before numbers are read. report turns rows into a range, the missing numbers
 * and texts. The automatic rule keeps a number only when a neighbouring line continues it by one,
 * up or down. The custom rules choose by position (A) or by a marker (B).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/SequenceCheck.h"

namespace qm {
namespace {

// Reduces run's rows to their numbers so a table can compare plain vectors.
std::vector<long long> sequenceOf(const std::string& text, const SequenceOptions& options = {}) {
    std::vector<long long> out;
    for (const SequenceLine& row : SequenceCheck::run(text, options)) out.push_back(row.sequence);
    return out;
}

using V = std::vector<long long>;

TEST(SequenceCheck, AutomaticRuleTable) {
    struct Case {
        const char* text;
        V expected;
    } cases[] = {
        {"1\r\n2\r\n3\r\n5\r\n6", {1, 2, 3, 5, 6}},
        {"1\r\n3", {-1, -1}},                          // neither continues the other
        {"第6集\r\n2015年第7集\r\n第8集", {6, 7, 8}},  // 7, not 2015
        {"7", {-1}},                                   // one line: nothing chosen
        {"", {-1}},
        {"3\r\n2\r\n1", {3, 2, 1}},              // counting down
        {"a\r\n1\r\nb\r\n2", {-1, -1, -1, -1}},  // no neighbour continues
        {"0 x\r\n1 y", {0, 1}},
        // An empty slot is no number: a 0 next to a line with one number does not qualify.
        {"0\r\n5\r\n6", {-1, 5, 6}},
        {"1 9\r\n2 9", {1, 2}},  // the qualifying number, not the last
        {"1 2\r\n3", {2, 3}},    // the last qualifying number wins
    };
    for (const Case& c : cases) EXPECT_EQ(sequenceOf(c.text), c.expected) << c.text;
}

// Leading zeros drop ("003" is 3), and at most 30 numbers are kept per line: of 1 to 35, the last
// kept is 30. A run too long for long long gives LLONG_MAX. Han numerals are not digits.
TEST(SequenceCheck, NumbersOfALine) {
    EXPECT_EQ(SequenceCheck::numbersOf("a12b003c 4"), (V{12, 3, 4}));
    EXPECT_EQ(SequenceCheck::numbersOf("第七章"), V{});
    std::string many;
    for (int i = 1; i <= 35; ++i) many += std::to_string(i) + " ";
    const V numbers = SequenceCheck::numbersOf(many);
    ASSERT_EQ(numbers.size(), 30u);
    EXPECT_EQ(numbers.back(), 30);
    EXPECT_EQ(SequenceCheck::numbersOf("99999999999999999999999")[0], LLONG_MAX);
}

// Matching ignores ASCII case, and each exception applies in turn. In "abcabcX", removing "B"
// leaves "acacX", the empty exception changes nothing and "ac" leaves "X". With "x264" removed,
// 264 no longer competes and lines number 1, 2, 3.
TEST(SequenceCheck, ExceptionsIgnoreAsciiCase) {
    EXPECT_EQ(SequenceCheck::withoutExceptions("S01E03 s01e04", {"S01"}), "E03 e04");
    EXPECT_EQ(SequenceCheck::withoutExceptions("abcabcX", {"B", "", "ac"}),
              "X");  // each exception in turn, on what the last left
    SequenceOptions options;
    options.exceptions = {"x264"};
    EXPECT_EQ(sequenceOf("1 X264\r\n2 x264\r\n3", options), (V{1, 2, 3}));
}

// Rule A takes the n-th number from the start or the end, and an n past the count takes the
// farthest number in that direction. Rule B matches the marker as an expression ignoring case and
// takes the number just before or after it. A marker that is not a valid expression gives -1.
TEST(SequenceCheck, CustomRulesTable) {
    struct Case {
        const char* line;
        bool ruleA;
        bool fromEnd;
        long long n;
        bool ruleB;
        const char* marker;
        bool numberBeforeMarker;
        long long expected;
    } cases[] = {
        {"3-5-7", true, true, 2, false, "", true, 5},
        {"3-5-7", true, false, 2, false, "", true, 5},
        {"3-5-7", true, false, 1, false, "", true, 3},
        {"3-5-7", true, true, 1, false, "", true, 7},
        {"3-5-7", true, false, 9, false, "", true, 7},  // fewer numbers than n: the last one
        {"3-5-7", true, true, 9, false, "", true, 3},
        {"no digits", true, false, 1, false, "", true, -1},
        {"2015年第7集", false, false, 1, true, "集", true, 7},
        {"2015年第7集", false, false, 1, true, "第", false, 7},
        {"Episode12 of 20", false, false, 1, true, "EPISODE", false, 12},  // marker case ignored
        {"12Ep 13ep", false, false, 1, true, "ep", true, 12},              // the first match
        {"第7集 2015", true, true, 1, true, "集", true, 7},                // B wins over A
        {"第7话 2015", true, true, 1, true, "集", true, 2015},             // B finds nothing: A stands
        {"a7b", false, false, 1, true, "[", true, -1},                     // not an expression: nothing
        {"", false, false, 1, true, "x", true, -1},
    };
    for (const Case& c : cases) {
        SequenceOptions options;
        options.rule = SequenceOptions::Rule::Custom;
        options.ruleA = c.ruleA;
        options.fromEnd = c.fromEnd;
        options.groupIndex = c.n;
        options.ruleB = c.ruleB;
        options.marker = c.marker;
        options.numberBeforeMarker = c.numberBeforeMarker;
        EXPECT_EQ(sequenceOf(c.line, options), V{c.expected}) << c.line << " / " << c.marker;
    }
}

// Rows of -1 are left out of the range and the gaps but stay in report.sequence in their order.
TEST(SequenceCheck, ReportTable) {
    struct Case {
        V sequence;
        const char* range;
        V missing;
        long long missingCount;
    } cases[] = {
        {{1, 2, 3, 5, 6}, "1 ~ 6", {4}, 1},
        {{-1, -1}, "", {}, 0},
        {{9, 4, 1}, "1 ~ 9", {8, 7, 6, 5, 3, 2}, 6},  // largest first
        {{3, 3, 5, 5}, "3 ~ 5", {4}, 1},              // equal numbers count once
        {{2, -1, 2}, "2 ~ 2", {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<SequenceLine> rows;
        for (long long n : c.sequence) rows.push_back(SequenceLine{.sequence = n});
        const SequenceReport report = SequenceCheck::report(rows);
        EXPECT_EQ(report.rangeText(), c.range);
        EXPECT_EQ(report.missing, c.missing);
        EXPECT_EQ(report.missingCount, c.missingCount);
        EXPECT_EQ(report.sequence, c.sequence);
    }
}

// The gap between 1 and 3000000001 is counted in full. The list stops at kMaxListedMissing
// entries, starting from the largest missing number.
TEST(SequenceCheck, FarApartNumbersListABoundedPartButCountAll) {
    std::vector<SequenceLine> rows{SequenceLine{.sequence = 1}, SequenceLine{.sequence = 3000000001LL}};
    const SequenceReport report = SequenceCheck::report(rows);
    EXPECT_EQ(report.missingCount, 2999999999LL);
    ASSERT_EQ(report.missing.size(), SequenceCheck::kMaxListedMissing);
    EXPECT_EQ(report.missing.front(), 3000000000LL);
}

// Line numbers start at 1 and each row keeps its whole line. sequenceText joins the numbers with
// CR LF and adds no final break.
TEST(SequenceCheck, RowsKeepLineNumbersAndText) {
    const std::vector<SequenceLine> rows = SequenceCheck::run("1 a𠀀\r\n2 b", {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].lineNumber, 1);
    EXPECT_EQ(rows[0].text, "1 a𠀀");
    EXPECT_EQ(rows[1].lineNumber, 2);
    const SequenceReport report = SequenceCheck::report(rows);
    EXPECT_EQ(report.sequenceText(), "1\r\n2");
}

}  // namespace
}  // namespace qm
