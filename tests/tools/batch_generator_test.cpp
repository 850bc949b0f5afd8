/*
 * Checks BatchGenerator's pure functions against tables of expected strings. They cover filling a
 * template's ◤◢ placeholders once per line, for a count read from text, and spelling values as
 * plain or financial Chinese numerals. They also cover mapping type captions both ways, the size
 * rule that holds live generation back, and merging generated lines into document lines. In every
 * case shown, lines are joined by CRLF with none after the last.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/BatchGenerator.h"

namespace qm {
namespace {

TEST(BatchGenerator, GeneratesTable) {
    struct Case {
        const char* templ;
        const char* count;
        BatchType type;
        const char* expected;
    } cases[] = {
        {"第◤◢章", "3", BatchType::ChineseNumerals, "第一章\r\n第二章\r\n第三章"},
        {"◤◢", "12", BatchType::PaddedNumber, "01\r\n02\r\n03\r\n04\r\n05\r\n06\r\n07\r\n08\r\n09\r\n10\r\n11\r\n12"},
        {"◤◢", "9", BatchType::PaddedNumber, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9"},
        {"◤◢.", "100", BatchType::PaddedNumber, nullptr},    // checked below: 001 … 100
        {"a◤◢b◤◢", "2", BatchType::Number, "a1b1\r\na2b2"},  // every placeholder the same value
        {"x", "3", BatchType::Number, "x\r\nx\r\nx"},        // no placeholder: identical copies
        {"◤◢", "0", BatchType::Number, ""},
        {"◤◢", "-4", BatchType::Number, ""},
        {"◤◢", "abc", BatchType::Number, ""},  // no number reads as 0
        {"◤◢", " 2x", BatchType::Number, "1\r\n2"},
        {"", "2", BatchType::Number, "\r\n"},
        {"◤", "2", BatchType::Number, "◤\r\n◤"},  // half a placeholder is text
    };
    // Padding width follows the count's digit count: 12 gives 01 to 12, 9 gives no padding, and
    // 100 gives three digits.
    for (const Case& c : cases) {
        // A null expectation marks a case too long to spell out; the 100-line output is checked by
        // its two ends below.
        if (!c.expected) continue;
        EXPECT_EQ(BatchGenerator::generate(c.templ, c.count, c.type), c.expected) << c.templ << " x " << c.count;
    }
    const std::string hundred = BatchGenerator::generate("◤◢.", "100", BatchType::PaddedNumber);
    EXPECT_TRUE(hundred.starts_with("001.\r\n002.\r\n"));
    EXPECT_TRUE(hundred.ends_with("\r\n099.\r\n100."));
}

TEST(BatchGenerator, ChineseNumeralValues) {
    struct Case {
        long long i;
        const char* plain;
        const char* financial;
    } cases[] = {
        {1, "一", "壹"},          {9, "九", "玖"},      {10, "十", "拾"},
        {11, "一十一", "壹拾壹"}, {20, "二十", "贰拾"}, {105, "一百零五", "壹佰零伍"},
    };
    for (const Case& c : cases) {
        // The expected numerals show the rules in use: 11 keeps its leading 一 (一十一 rather than
        // 十一), and 105 marks the empty tens place with 零.
        EXPECT_EQ(BatchGenerator::value(c.i, BatchType::ChineseNumerals, "200"), c.plain) << c.i;
        EXPECT_EQ(BatchGenerator::value(c.i, BatchType::FinancialNumerals, "200"), c.financial) << c.i;
    }
}

TEST(BatchGenerator, TypeCaptionsRoundTrip) {
    for (BatchType type :
         {BatchType::Number, BatchType::PaddedNumber, BatchType::ChineseNumerals, BatchType::FinancialNumerals})
        EXPECT_EQ(BatchGenerator::typeFromCaption(BatchGenerator::typeCaption(type)), type);
    EXPECT_EQ(BatchGenerator::typeCaption(BatchType::PaddedNumber), "数字递增(补零对齐)");
    // An unknown caption falls back to Number.
    EXPECT_EQ(BatchGenerator::typeFromCaption("something"), BatchType::Number);
}

TEST(BatchGenerator, SizeRuleHoldsLiveGenerationBack) {
    const std::string tenThousand(10000, 'x');
    EXPECT_FALSE(BatchGenerator::liveAllowed(tenThousand, "40"));  // 400,000 > 362,100
    EXPECT_EQ(BatchGenerator::title(false), "批量化  (内容过长，请点击批量化按钮完成操作)");
    EXPECT_TRUE(BatchGenerator::liveAllowed(tenThousand, "36"));              // 360,000
    // The rule compares template length times count with 362,100, inclusively: 3621 × 100 meets it
    // exactly and passes, while 3622 × 100 = 362,200 fails.
    EXPECT_TRUE(BatchGenerator::liveAllowed(std::string(3621, 'x'), "100"));  // exactly the limit
    EXPECT_FALSE(BatchGenerator::liveAllowed(std::string(3622, 'x'), "100"));
    EXPECT_EQ(BatchGenerator::title(true), "批量化");
    // The button has no size rule.
    const std::string output = BatchGenerator::generate(tenThousand + "◤◢", "40", BatchType::Number);
    // 40 copies of the 10,000 x's, plus the numbers 1 to 9 (9 bytes) and 10 to 40 (31 × 2 bytes)
    // for the placeholder, plus 39 CRLF separators of 2 bytes each.
    EXPECT_EQ(output.size(), 40 * 10000 + (9 + 31 * 2) + 39 * 2);
}

TEST(BatchGenerator, MergesOutputIntoDocumentLines) {
    const std::string output = "1\r\n2\r\n3\r\n4\r\n5";
    // The flag puts each output line after (true) or before (false) its document line; output
    // lines past the document's end become lines of their own.
    EXPECT_EQ(BatchGenerator::mergeIntoLines("a\r\nb\r\nc", output, true), "a1\r\nb2\r\nc3\r\n4\r\n5");
    EXPECT_EQ(BatchGenerator::mergeIntoLines("a\r\nb\r\nc", output, false), "1a\r\n2b\r\n3c\r\n4\r\n5");
    // When the document is longer, its extra lines stay unchanged.
    EXPECT_EQ(BatchGenerator::mergeIntoLines("a\r\nb\r\nc\r\nd", "1\r\n2", true), "a1\r\nb2\r\nc\r\nd");
}

}  // namespace
}  // namespace qm
