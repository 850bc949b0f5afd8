#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "codec/TextCodec.h"
#include "editor/ScriptStringHelpers.h"

namespace qm {
namespace {

// Cases are written in UTF-8 and handed to the helpers as the program's Ansi
// (GBK) text; results are turned back into UTF-8 to compare.
std::string ansi(const std::string& utf8) {
    return utf8ToAnsi(utf8);
}
std::string utf8(const std::string& ansiText) {
    return ansiToUtf8(ansiText);
}

icu::UnicodeString u16(const char* utf8Text) {
    return icu::UnicodeString::fromUTF8(utf8Text);
}
std::string u8(const icu::UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

TEST(ScriptStringHelpers, LengthCountsCharactersNotGbkBytes) {
    const std::vector<std::pair<std::string, long long>> cases = {
        {"", 0}, {"abc", 3}, {"中文abc", 5}, {"a中b", 3}, {"青篁笺，\r\n", 6},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ScriptStringHelpers::length(ansi(text)), expected) << text;
    }
}

struct CutCase {
    const char* name;
    std::string (*cut)(std::string_view, long long, long long);
    long long start;
    long long count;
    const char* expected;
};

TEST(ScriptStringHelpers, MidLeftAndRightCutByCharacterWithSafeEdges) {
    const std::string text = ansi("中文字符串");  // 5 characters, 10 GBK bytes
    const auto mid = [](std::string_view t, long long i, long long s) { return ScriptStringHelpers::mid(t, i, s); };
    const auto left = [](std::string_view t, long long, long long s) { return ScriptStringHelpers::left(t, s); };
    const auto right = [](std::string_view t, long long, long long s) { return ScriptStringHelpers::right(t, s); };
    const std::vector<CutCase> cases = {
        {"mid inside", mid, 2, 3, "文字符"},
        {"mid to the end", mid, 5, 10, "串"},
        {"mid starting after the end", mid, 6, 1, ""},
        {"mid far after the end", mid, LLONG_MAX, LLONG_MAX, ""},
        {"mid count zero", mid, 2, 0, ""},
        {"mid count negative", mid, 2, -1, ""},
        {"mid start zero keeps positions 1..", mid, 0, 2, "中"},
        {"mid start negative", mid, -5, 7, "中"},
        {"mid huge count", mid, 1, LLONG_MAX, "中文字符串"},
        {"left", left, 0, 2, "中文"},
        {"left zero", left, 0, 0, ""},
        {"left negative", left, 0, -3, ""},
        {"left beyond", left, 0, 99, "中文字符串"},
        {"right", right, 0, 2, "符串"},
        {"right negative", right, 0, -1, ""},
        {"right beyond", right, 0, LLONG_MAX, "中文字符串"},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(utf8(c.cut(text, c.start, c.count)), c.expected) << c.name;
    }
    EXPECT_EQ(utf8(ScriptStringHelpers::mid(ansi("a中b"), 2, 1)), "中");
    EXPECT_EQ(ScriptStringHelpers::mid("", 1, 1), "");
}

TEST(ScriptStringHelpers, FindAndFindLastGiveOneBasedCharacterPositions) {
    struct Case {
        const char* text;
        const char* needle;
        long long start;
        long long expected;
    };
    const std::vector<Case> finds = {
        {"中文中文", "文", 1, 2},
        {"中文中文", "文", 3, 4},
        {"中文中文", "文", 4, 4},
        {"中文中文", "文", 5, 0},  // start after the end
        {"中文中文", "文", 0, 2},  // start 0 counts from the beginning
        {"中文中文", "文", -9, 2},
        {"中文中文", "字", 1, 0},
        {"ab中文ab", "ab", 2, 5},
        {"aaa", "aa", 2, 2},
        {"中文", "", 2, 2},  // an empty needle is found where the search starts
        {"中文", "", 3, 0},
        {"", "", 1, 0},
        {"", "a", 1, 0},
        // A GBK trail byte equal to an ASCII letter never matches: 丂 is 81 40 ("@").
        {"丂x", "@", 1, 0},
    };
    for (const Case& c : finds) {
        EXPECT_EQ(ScriptStringHelpers::find(ansi(c.text), ansi(c.needle), c.start), c.expected)
            << c.text << " / " << c.needle << " from " << c.start;
    }

    const std::vector<Case> lasts = {
        {"中文中文", "文", 0, 4}, {"中文中文", "中文", 0, 3}, {"中文中文", "字", 0, 0}, {"中文", "", 0, 2},
        {"", "", 0, 0},           {"abcabc", "c", 0, 6},
    };
    for (const Case& c : lasts) {
        EXPECT_EQ(ScriptStringHelpers::findLast(ansi(c.text), ansi(c.needle)), c.expected)
            << c.text << " / " << c.needle;
    }
}

TEST(ScriptStringHelpers, SortUsesChineseCollation) {
    struct Case {
        const char* text;
        const char* separator;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // Pinyin order: an, bo, zhong; not the order of the GBK or Unicode codes.
        {"中,安,波", ",", "安,波,中"},
        {"张三\r\n李四\r\n王五\r\n阿姨\r\nabc", "\r\n", "abc\r\n阿姨\r\n李四\r\n王五\r\n张三"},
        // Letters by the alphabet, lower case before upper case (byte order would put B first).
        {"b,A,a,B", ",", "a,A,b,B"},
        {"c||a||b", "||", "a||b||c"},
        {"b,a,", ",", ",a,b"},  // the empty piece after the last separator is sorted too
        {"银行", ",", "银行"},
        {"b,a", "", "b,a"},  // no separator: left as it is
        {"", ",", ""},
        {"中,中,a,中", ",", "a,中,中,中"},
        {"3,银行,B,1", ",", "1,3,B,银行"},  // digits, then letters, then Han
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(ScriptStringHelpers::sort(ansi(c.text), ansi(c.separator))), c.expected) << c.text;
    }
}

// Characters outside the BMP cannot come through GBK; the UTF-16 functions
// count them as two code units, as the script host did.
TEST(Utf16StringHelpers, SurrogatePairsCountAsTwoCodeUnits) {
    const icu::UnicodeString text = u16("a😀b𠀀c");  // 😀 U+1F600, 𠀀 U+20000
    EXPECT_EQ(Utf16StringHelpers::length(text), 7);
    EXPECT_EQ(u8(Utf16StringHelpers::mid(text, 2, 2)), "😀");
    EXPECT_EQ(Utf16StringHelpers::mid(text, 2, 1), icu::UnicodeString(static_cast<char16_t>(0xD83D)));
    EXPECT_EQ(u8(Utf16StringHelpers::right(text, 3)), "𠀀c");
    EXPECT_EQ(u8(Utf16StringHelpers::left(text, 4)), "a😀b");
    EXPECT_EQ(Utf16StringHelpers::find(text, u16("b"), 1), 4);
    EXPECT_EQ(Utf16StringHelpers::find(text, u16("𠀀"), 1), 5);
    EXPECT_EQ(Utf16StringHelpers::findLast(text, u16("c")), 7);
    EXPECT_EQ(u8(Utf16StringHelpers::sort(u16("中,😀,b"), u16(","))), "😀,b,中");
}

}  // namespace
}  // namespace qm
