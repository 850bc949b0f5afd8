/*
 * Checks TextColourScheme, which reads the sixteen keys of a text colour scheme's section from
 * ANSI bytes into numbers, text and flags. fromForm and applyTo carry those values between a
 * scheme and the settings window's SettingsForm, and TextColourSchemeFile writes, reads and lists
 * named scheme files in the user UI folder. A table of single lines pins down how each kind of
 * value is read. Damaged files must give a scheme equal to a default-constructed one rather than
 * fail, and names that would leave the scheme folder are refused on both write and read.
 */
#include <gtest/gtest.h>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsForm.h"
#include "settings/TextColourScheme.h"
#include "support/DataHome.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using K = SettingKey;

// Turns UTF-8 literals into the ANSI bytes scheme files hold.
std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}

// A scheme file as a user would write it: UTF-8 here, GBK on disk.
std::string schemeFile(std::string_view bodyUtf8) {
    // The parser reads only this section, so every test body is wrapped in it.
    return A("[文本配色方案]\r\n") + A(bodyUtf8);
}

// Reads the shipped default scheme from QM_DEFAULTS_DIR; each expected value is the matching
// default setting.
TEST(TextColourSchemeTest, TheShippedDefaultHoldsTheDefaultSettings) {
    std::string bytes;
    ASSERT_TRUE(readFile(fs::path(QM_DEFAULTS_DIR) / "UI" / "文本配色方案" / "[Quillmere 2.7]_默认.txt", bytes));
    const TextColourScheme s = TextColourScheme::parse(bytes);
    // The sixteen defaults, in the order of the keys.
    EXPECT_EQ(s.number(K::TextColour), 8623510);
    EXPECT_EQ(s.number(K::CaretColour), 57472);
    EXPECT_EQ(s.number(K::FontSize), 10);
    EXPECT_EQ(s.text(K::FontFace), A("微软雅黑"));
    EXPECT_EQ(s.number(K::BackgroundColour), 15987699);
    EXPECT_EQ(s.number(K::EditorBackgroundColour), 15987699);
    EXPECT_FALSE(s.flag(K::FontBold));
    EXPECT_EQ(s.number(K::SelectionForeColour), 16777215);
    EXPECT_EQ(s.number(K::SelectionBackColour), 5366693);
    EXPECT_EQ(s.number(K::CaretWidth), 2);
    EXPECT_EQ(s.text(K::LineNumberFontFace), A("微软雅黑"));
    EXPECT_EQ(s.number(K::LineNumberColour), 8839088);
    EXPECT_EQ(s.number(K::LineNumberBackColour), 15987699);
    EXPECT_EQ(s.number(K::LineNumberFontSize), 10);
    EXPECT_EQ(s.number(K::LineNumberExtraWidth), 8);
    EXPECT_FALSE(s.flag(K::LineNumberFontBold));
}

// One value line and what the setting it fills reads as.
struct ValueCase {
    const char* what;
    // A single line placed inside the section by schemeFile.
    const char* line;  // UTF-8, inside the section
    SettingKey key;
    // Flags read as 1 when on and 0 when off.
    int number;        // for colours, integers and flags (1 on)
    // When set, the case checks text() and ignores number.
    const char* text;  // for font faces; nullptr otherwise
};

class SchemeValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SchemeValueTest, ReadsAsTheSettingWouldShow) {
    const ValueCase& c = GetParam();
    const TextColourScheme s = TextColourScheme::parse(schemeFile(c.line));
    // Expected faces are converted to ANSI because text() returns the file's bytes.
    if (c.text)
        EXPECT_EQ(s.text(c.key), A(c.text)) << c.what;
    else
        EXPECT_EQ(s.number(c.key), c.number) << c.what;
}

// Key names match regardless of letter case and surrounding blanks. A colour must be a
// non-negative number below 16777216. A size takes its leading number, so "12pt" is 12, but 99999
// is rejected. Caret width 3 is accepted and 7 is not. A flag is on only for 真, T or t, so TRUE
// and 1 read as off. A face is cut at the first control character, and a missing key reads 0 or
// empty.
INSTANTIATE_TEST_SUITE_P(
    Values, SchemeValueTest,
    ::testing::Values(
        ValueCase{"plain colour", "设置xUI_字体颜色=255", K::TextColour, 255, nullptr},
        ValueCase{"key in another case, blanks around", "  设置XUI_字体颜色 =  4660  ", K::TextColour, 4660, nullptr},
        ValueCase{"the shipped spelling 设置XUI of the line-number face", "设置XUI_行号字体类型=宋体",
                  K::LineNumberFontFace, 0, "宋体"},
        ValueCase{"the same key in lower case", "设置xui_行号字体类型=黑体", K::LineNumberFontFace, 0, "黑体"},
        ValueCase{"colour of letters", "设置xUI_背景颜色=white", K::BackgroundColour, 0, nullptr},
        ValueCase{"colour beyond 24 bits", "设置xUI_背景颜色=16777216", K::BackgroundColour, 0, nullptr},
        ValueCase{"negative colour", "设置xUI_背景颜色=-1", K::BackgroundColour, 0, nullptr},
        ValueCase{"colour of forty digits", "设置xUI_背景颜色=1234567890123456789012345678901234567890",
                  K::BackgroundColour, 0, nullptr},
        ValueCase{"size with a unit is its number", "设置xUI_字体大小=12pt", K::FontSize, 12, nullptr},
        ValueCase{"size no screen shows", "设置xUI_字体大小=99999", K::FontSize, 0, nullptr},
        ValueCase{"caret width 3", "设置xUI_光标粗细=3", K::CaretWidth, 3, nullptr},
        ValueCase{"caret width beyond the list", "设置xUI_光标粗细=7", K::CaretWidth, 0, nullptr},
        ValueCase{"bold 真", "设置xUI_字体加粗=真", K::FontBold, 1, nullptr},
        ValueCase{"bold T", "设置xUI_字体加粗=T", K::FontBold, 1, nullptr},
        ValueCase{"bold t", "设置xUI_字体加粗=t", K::FontBold, 1, nullptr},
        ValueCase{"bold 假", "设置xUI_字体加粗=假", K::FontBold, 0, nullptr},
        ValueCase{"bold TRUE is no flag the program writes", "设置xUI_字体加粗=TRUE", K::FontBold, 0, nullptr},
        ValueCase{"bold 1", "设置xUI_字体加粗=1", K::FontBold, 0, nullptr},
        ValueCase{"face cut at a control character", "设置xUI_字体类型=宋体\x01junk", K::FontFace, 0, "宋体"},
        ValueCase{"missing key: 0", "设置xUI_字体颜色=255", K::CaretColour, 0, nullptr},
        ValueCase{"missing face: empty", "设置xUI_字体颜色=255", K::FontFace, 0, ""}));

// No header, another section, an unclosed header, a long run of '[' and stray high bytes all give
// the empty scheme.
TEST(TextColourSchemeTest, DamagedFilesReadAsNothingSetAndNeverFail) {
    const TextColourScheme nothing;
    const std::string damaged[] = {
        "",
        std::string("\0\0\0\xff\xfe", 5),
        A("设置xUI_字体颜色=255\r\n"),  // no section
        A("[别的]\r\n设置xUI_字体颜色=255\r\n"),
        A("[文本配色方案\r\n设置xUI_字体颜色=255\r\n"),
        std::string(100000, '['),
        std::string("\xff\xff\xff=\xff\r\n[\xa1", 9),
    };
    for (const std::string& bytes : damaged) EXPECT_EQ(TextColourScheme::parse(bytes), nothing) << bytes.size();
}

// applyTo writes every control, not just the keys present: missing numbers become 0 or "0", the
// face becomes empty, and the caret width list has no selection (-1).
TEST(TextColourSchemeTest, AMissingKeyLeavesItsControlAtZeroOrEmpty) {
    SettingsForm form = SettingsForm::initial();
    TextColourScheme::parse(schemeFile("设置xUI_字体颜色=255\r\n设置xUI_字体加粗=真\r\n")).applyTo(form);
    EXPECT_EQ(form.colour(K::TextColour), 255);
    EXPECT_TRUE(form.checked(K::FontBold));
    EXPECT_EQ(form.colour(K::CaretColour), 0);
    EXPECT_EQ(form.colour(K::LineNumberBackColour), 0);
    EXPECT_EQ(form.text(K::FontFace), "");
    EXPECT_EQ(form.text(K::FontSize), "0");
    EXPECT_EQ(form.text(K::LineNumberExtraWidth), "0");
    EXPECT_EQ(form.selectedIndex(K::CaretWidth), -1) << "no caret width chosen";
    EXPECT_FALSE(form.checked(K::LineNumberFontBold));
}

// Index 2 of the caret width list is written as width 3, 0x123456 is written as its decimal
// 1193046, and a checked box is written as 真. Reading the file back restores every control of
// every entry, and the folder then lists just this one name.
TEST(TextColourSchemeTest, TheWindowsControlsSurviveAWriteAndARead) {
    test::DataHome home;
    SettingsForm form = SettingsForm::initial();
    form.setColour(K::TextColour, 0x123456);
    form.setColour(K::SelectionBackColour, 0xFFFFFF);
    form.setText(K::FontFace, A("楷体"));
    form.setText(K::FontSize, "14");
    form.setChecked(K::LineNumberFontBold, true);
    form.setSelectedIndex(K::CaretWidth, 2);
    form.setText(K::LineNumberExtraWidth, "3");
    const TextColourScheme scheme = TextColourScheme::fromForm(form);
    ASSERT_TRUE(TextColourSchemeFile::write(A("我的方案"), scheme));

    std::string bytes;
    ASSERT_TRUE(readFile(DataRoot::userPath("UI") / "文本配色方案" / "我的方案.txt", bytes));
    EXPECT_NE(bytes.find(A("设置xUI_行号字体加粗=真\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(A("设置xUI_光标粗细=3\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(A("设置xUI_字体颜色=1193046\r\n")), std::string::npos);

    SettingsForm back = SettingsForm::initial();
    const auto read = TextColourSchemeFile::read(A("我的方案"));
    ASSERT_TRUE(read);
    read->applyTo(back);
    for (const auto& entry : TextColourScheme::entries()) {
        EXPECT_EQ(back.colour(entry.setting), form.colour(entry.setting)) << entry.keyUtf8;
        EXPECT_EQ(back.text(entry.setting), form.text(entry.setting)) << entry.keyUtf8;
        EXPECT_EQ(back.checked(entry.setting), form.checked(entry.setting)) << entry.keyUtf8;
        EXPECT_EQ(back.selectedIndex(entry.setting), form.selectedIndex(entry.setting)) << entry.keyUtf8;
    }
    EXPECT_EQ(TextColourSchemeFile::names(), std::vector<std::string>{A("我的方案")});
}

// Empty names, "." and "..", path separators and characters a file name cannot hold are refused by
// both write and read. The final check shows "a/b" created no folder "a".
TEST(TextColourSchemeTest, NamesThatLeaveTheFolderAreRefused) {
    test::DataHome home;
    for (const char* name : {"", ".", "..", "a/b", "..\\x", "a:b", "a*b", "a?b", "a|b", "a<b", "a>b", "a\"b"}) {
        EXPECT_FALSE(TextColourSchemeFile::write(A(name), TextColourScheme{})) << name;
        EXPECT_FALSE(TextColourSchemeFile::read(A(name))) << name;
    }
    EXPECT_FALSE(fs::exists(DataRoot::userPath("a")));
}

}  // namespace
}  // namespace qm
