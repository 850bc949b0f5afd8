#include <gtest/gtest.h>

#include "base/AnsiText.h"

namespace qm::ansi {
namespace {

// GBK bytes of "中" (D6 D0) and of "椋" (E9 5D): the second has a trail byte equal to ']'.
const std::string kZhong = "\xD6\xD0";
const std::string kTrailBracket = "\xE9\x5D";

TEST(AnsiText, FindNeverMatchesInsideADoubleByteCharacter) {
    // "中" followed by "D0": searching "\xD0" must not hit the trail byte of 中.
    std::string text = kZhong + "\xD0" + "A";
    EXPECT_EQ(find(text,
                   "\xD0"
                   "A"),
              2u);
    EXPECT_EQ(find(kTrailBracket, "]"), std::string::npos);
    EXPECT_EQ(find("abcabc", "c", 3), 5u);
    EXPECT_EQ(find("abc", "", 1), 1u);
    EXPECT_EQ(find("ab", "abc"), std::string::npos);
}

TEST(AnsiText, SplitStepsOverTrailBytes) {
    auto pieces = split("[k" + kTrailBracket + "]v]w", ']');
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "[k" + kTrailBracket);
    EXPECT_EQ(pieces[1], "v");
    EXPECT_EQ(split("a]", ']', true).size(), 1u);
    EXPECT_EQ(split("a]", ']', false).size(), 2u);
    EXPECT_EQ(split("", ',').size(), 1u);
    EXPECT_EQ(split("a\r\nb\r\n", "\r\n"), (std::vector<std::string>{"a", "b", ""}));
}

TEST(AnsiText, ReplaceAllAndUpperKeepDoubleByteCharacters) {
    EXPECT_EQ(replaceAll("a\r\nb\r\n", "\r\n", "|"), "a|b|");
    // 0xE9 0x61 is one character whose trail byte is 'a'; it must not be folded.
    EXPECT_EQ(upperAscii(std::string("x\xE9"
                                     "a"
                                     "y")),
              std::string("X\xE9"
                          "a"
                          "Y"));
}

TEST(AnsiText, LeadingNumber) {
    struct Case {
        const char* text;
        long long value;
    } cases[] = {
        {"42", 42}, {"  7x", 7}, {"-12", -12}, {"+3", 3},
        {"abc", 0}, {"", 0},     {" ", 0},     {"99999999999999999999999", LLONG_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace qm::ansi
