/*
 * Checks InterfaceSkin::parse, which turns a skin file's ANSI bytes into heights, widths, colours
 * and picture paths resolved under a given UI folder. The fixture puts two real pictures,
 * pics/a.png and pics/b.png, under a temporary UI folder, and parse() converts each UTF-8 literal
 * to ANSI before handing it over, as a skin file on disk would hold it. A complete skin, a table
 * of damaged values, raw noise and the shipped skin are each checked. A part that is missing or
 * unusable reads as zero, an empty path or an empty optional, which the tests take as the default
 * look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "appearance/InterfaceSkin.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/IniDocument.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// Test literals are written in UTF-8; this gives the ANSI bytes that skin files hold on disk, so
// parse sees what a real file would give it.
std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}

class InterfaceSkinTest : public ::testing::Test {
protected:
    // The pictures must exist as regular files, because the damaged cases show that a path to a
    // missing file or to a folder is dropped.
    void SetUp() override {
        fs::create_directories(ui() / "pics");
        ASSERT_TRUE(writeFileAtomic(ui() / "pics" / "a.png", "picture").ok);
        ASSERT_TRUE(writeFileAtomic(ui() / "pics" / "b.png", "picture").ok);
    }
    fs::path ui() const { return dir.path() / "UI"; }
    // ui() is the folder relative picture values resolve against; the expected paths below are
    // built from it.
    InterfaceSkin parse(std::string_view utf8) const { return InterfaceSkin::parse(A(utf8), ui()); }

    test::TempDir dir;
};

// The picture keys end in a number N that lands in pictures[N-1]: 保存按钮图片1 gives pictures[0],
// 关于按钮图片2 pictures[1], 搜索图片3 pictures[2]. Number 4 on a save button fills disabled instead, and
// the [底部窗口] strip keys 顶部底图3 and 底部底图2 fill topPictures[2] and bottomPictures[1].
TEST_F(InterfaceSkinTest, ACompleteSkinFillsEveryPart) {
    const InterfaceSkin skin = parse(
        "[启动窗口]\r\n顶部条高度=36\r\n顶部条底图=pics\\a.png\r\n顶部条最左底图=pics\\b.png\r\n保存按钮图片1=pics\\a."
        "png\r\n"
        "保存按钮图片4=pics/b.png\r\n最近文件窗口文字颜色=255\r\n最近文件窗口背景颜色=0\r\n"
        "[顶部按钮]\r\n关于按钮高度=30\r\n关于按钮宽度=40\r\n关于按钮图片2=pics\\b.png\r\n工具按钮按下=pics\\a.png\r\n"
        "[工具条]\r\n工具条高度=40\r\n按钮宽度=36\r\n搜索图片3=pics\\a.png\r\n"
        "[个性化]\r\n主窗口标题=\" - 青篁\"\r\n主窗口图标=pics\\b.png\r\n"
        "[底部窗口]\r\n底部背景色=16777215\r\n底部文字颜色=128\r\n保存按钮2=pics\\a.png\r\n保存按钮4=pics\\b.png\r\n"
        "顶部底图3=pics\\a.png\r\n底部底图2=pics\\b.png\r\n"
        "[底部窗口AN]\r\n底部窗口AN按钮高度=24\r\n底部窗口AN按钮宽度=20\r\n底部窗口AN按钮图片1=pics\\a."
        "png\r\n底部窗口AN按钮图片3=pics\\b.png\r\n"
        "[ZervaMINI]\r\n按钮_1=pics\\a.png\r\n按钮_3=pics\\b.png\r\n按钮高度=32\r\n按钮宽度=33\r\n"
        "[配色]\r\n配色方案=夜间_墨绿\r\n");
    // The file names pictures with backslashes, yet they must equal these '/'-joined paths, so
    // parse turns both separators into the same path.
    const fs::path a = ui() / "pics" / "a.png";
    const fs::path b = ui() / "pics" / "b.png";
    EXPECT_EQ(skin.topBar.height, 36);
    EXPECT_EQ(skin.topBar.background, a);
    EXPECT_EQ(skin.topBar.leftBackground, b);
    EXPECT_EQ(skin.sideMenuButton("保存").pictures[0], a);
    EXPECT_EQ(skin.sideMenuButton("保存").disabled, b) << "either slash";
    EXPECT_TRUE(skin.sideMenuButton("打开").disabled.empty()) << "only save buttons have a fourth picture";
    EXPECT_EQ(skin.recentFiles.textColour, 255);
    // Colours are optionals, so 0 compares as a present value; an absent colour is tested with !
    // in the damaged cases.
    EXPECT_EQ(skin.recentFiles.backgroundColour, 0) << "black is a colour, not a missing one";
    const SkinButton about = skin.topButton("关于");
    EXPECT_EQ(about.height, 30);
    EXPECT_EQ(about.width, 40);
    // No 关于按钮图片1 key is given, so the first picture stays empty while the second is filled.
    EXPECT_TRUE(about.pictures[0].empty());
    EXPECT_EQ(about.pictures[1], b);
    EXPECT_EQ(skin.toolButtonDown, a);
    EXPECT_EQ(skin.toolbar.height, 40);
    EXPECT_EQ(skin.toolbar.buttonWidth, 36);
    EXPECT_EQ(skin.toolbarButton("搜索").pictures[2], a);
    // Text values stay in ANSI bytes, which is why they are compared with A().
    EXPECT_EQ(skin.titleSuffix, A(" - 青篁")) << "quotes keep the leading blank";
    EXPECT_EQ(skin.icon, b);
    EXPECT_EQ(skin.bottomBar.backgroundColour, 16777215);
    EXPECT_EQ(skin.bottomBar.textColour, 128);
    EXPECT_EQ(skin.bottomBar.saveButton.pictures[1], a);
    EXPECT_EQ(skin.bottomBar.saveButton.disabled, b);
    EXPECT_EQ(skin.bottomBar.topPictures[2], a);
    EXPECT_TRUE(skin.bottomBar.topPictures[1].empty());
    EXPECT_EQ(skin.bottomBar.bottomPictures[1], b);
    EXPECT_TRUE(skin.bottomBar.bottomPictures[0].empty());
    EXPECT_EQ(skin.bottomButton.height, 24);
    EXPECT_EQ(skin.bottomButton.width, 20);
    EXPECT_EQ(skin.bottomButton.pictures[0], a);
    EXPECT_EQ(skin.bottomButton.pictures[2], b);
    EXPECT_EQ(skin.archiveButton.pictures[0], a);
    EXPECT_EQ(skin.archiveButton.pictures[2], b);
    EXPECT_EQ(skin.archiveButton.height, 32);
    EXPECT_EQ(skin.archiveButton.width, 33);
    EXPECT_EQ(skin.textScheme, A("夜间_墨绿"));
}

// A damaged value and what the part reads as: the default look's "nothing".
struct DamagedCase {
    // Names the damage, shown with the test's failure message.
    const char* what;
    std::string ini;  // UTF-8
    // Each damage touches a different part, so each case brings its own check of that part.
    std::function<bool(const InterfaceSkin&)> keepsDefault;
};

// Inherits the fixture so every damaged case also has the pics folder and its two files.
class DamagedSkinTest : public InterfaceSkinTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSkinTest, LeavesThePartToTheDefaultLook) {
    const DamagedCase& c = GetParam();
    EXPECT_TRUE(c.keepsDefault(parse(c.ini))) << c.what;
}

// Numbers outside a usable range read as 0 or no colour: 999999999999 does not fit an int, and
// 4294967295 is above the 24-bit limit of 16777215. The NUL case allows either outcome, an empty
// icon or one cut at the NUL to pics\a.png, which exists. A title is cut at its first control
// character, leaving "ab", and keys before any section header are ignored.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedSkinTest,
    ::testing::Values(
        DamagedCase{"picture that does not exist", "[工具条]\r\n工具条底图=pics\\gone.png\r\n",
                    [](const InterfaceSkin& s) { return s.toolbar.background.empty(); }},
        DamagedCase{"picture that is a folder", "[工具条]\r\n工具条底图=pics\r\n",
                    [](const InterfaceSkin& s) { return s.toolbar.background.empty(); }},
        DamagedCase{"picture with a NUL", std::string("[个性化]\r\n主窗口图标=pics\\a.png") + '\0' + "x\r\n",
                    [](const InterfaceSkin& s) { return s.icon.empty() || fs::is_regular_file(s.icon); }},
        DamagedCase{"height of letters", "[启动窗口]\r\n顶部条高度=tall\r\n",
                    [](const InterfaceSkin& s) { return s.topBar.height == 0; }},
        DamagedCase{"height no screen has", "[启动窗口]\r\n顶部条高度=999999999999\r\n",
                    [](const InterfaceSkin& s) { return s.topBar.height == 0; }},
        DamagedCase{"negative width", "[顶部按钮]\r\n关于按钮宽度=-40\r\n",
                    [](const InterfaceSkin& s) { return s.topButton("关于").width == 0; }},
        DamagedCase{"colour of letters", "[底部窗口]\r\n底部背景色=green\r\n",
                    [](const InterfaceSkin& s) { return !s.bottomBar.backgroundColour; }},
        DamagedCase{"colour beyond 24 bits", "[底部窗口]\r\n底部文字颜色=4294967295\r\n",
                    [](const InterfaceSkin& s) { return !s.bottomBar.textColour; }},
        DamagedCase{"missing colour", "[底部窗口]\r\n", [](const InterfaceSkin& s) { return !s.bottomBar.textColour; }},
        DamagedCase{"title of many lines", "[个性化]\r\n主窗口标题=ab\x01\x02hidden\r\n",
                    [](const InterfaceSkin& s) { return s.titleSuffix == "ab"; }},
        DamagedCase{"no sections at all", "顶部条高度=36\r\n",
                    [](const InterfaceSkin& s) { return s.topBar.height == 0 && s.textScheme.empty(); }},
        DamagedCase{"empty scheme name", "[配色]\r\n配色方案=\r\n",
                    [](const InterfaceSkin& s) { return s.textScheme.empty(); }}));

// Empty input, bytes with NULs, one 70000-character line of '=' and 5000 '[' before a closing
// bracket must all parse without failing and leave every checked part at its default.
TEST_F(InterfaceSkinTest, BytesThatAreNoIniFileGiveTheDefaultLook) {
    const std::string noise[] = {std::string(), std::string("\xff\xfe\0\0[\xa1]", 8), std::string(70000, '='),
                                 std::string(5000, '[') + "]\r\n=\r\n"};
    for (const std::string& bytes : noise) {
        const InterfaceSkin skin = InterfaceSkin::parse(bytes, ui());
        EXPECT_EQ(skin.topBar.height, 0);
        EXPECT_TRUE(skin.icon.empty());
        EXPECT_TRUE(skin.topButton("主菜单").pictures[0].empty());
        EXPECT_TRUE(skin.titleSuffix.empty());
    }
}

// The skin we ship names a picture that exists for every picture key it
// has, so the picture path is exercised in full, not just its fallback.
TEST(ShippedSkinTest, EveryPictureItNamesExists) {
    // The shipped UI folder is read from QM_DEFAULTS_DIR, so this test depends on the installed
    // defaults as well as the parser.
    const fs::path ui = fs::path(QM_DEFAULTS_DIR) / "UI";
    std::string bytes;
    ASSERT_TRUE(readFile(ui / "青篁.ini", bytes));
    const IniDocument ini(bytes);
    int pictures = 0;
    for (const std::string& section : ini.sections())
        for (const std::string& key : ini.keys(section)) {
            const std::string value = ini.read(section, key);
            // Only values ending in ".png" count as pictures; anything shorter than four bytes
            // cannot end that way and is skipped first.
            if (value.size() < 4 || value.substr(value.size() - 4) != ".png") continue;
            ++pictures;
            // Values are ANSI bytes with Windows separators; converting to UTF-8 and to '/' lets
            // them be joined to the UI folder on this platform.
            std::string rel = ansiToUtf8(value);
            std::replace(rel.begin(), rel.end(), '\\', '/');
            EXPECT_TRUE(fs::is_regular_file(ui / rel)) << ansiToUtf8(key);
        }
    // A lower bound on picture keys guards against the loop passing because it found almost
    // nothing to check.
    EXPECT_GE(pictures, 80);

    // The same bytes are parsed again to check that each named caption's pictures actually reach
    // the skin, not just exist on disk.
    const InterfaceSkin skin = InterfaceSkin::parse(bytes, ui);
    for (const char* caption : {"主菜单", "工具", "设置", "时间后退", "时间前进", "Zerva", "知识库", "关于"})
        for (const fs::path& p : skin.topButton(caption).pictures) EXPECT_FALSE(p.empty()) << caption;
    for (const char* caption : {"搜索", "替换", "组合", "批量", "分析", "文件", "运行", "快捷"})
        for (const fs::path& p : skin.toolbarButton(caption).pictures) EXPECT_FALSE(p.empty()) << caption;
    for (const char* caption : {"新建", "保存", "另存", "打开", "Zerva库", "退出"})
        EXPECT_FALSE(skin.sideMenuButton(caption).pictures[2].empty()) << caption;
    EXPECT_FALSE(skin.sideMenuButton("另存").disabled.empty());
    EXPECT_FALSE(skin.icon.empty());
    EXPECT_FALSE(skin.bottomBar.saveButton.disabled.empty());
    for (const fs::path& p : skin.bottomButton.pictures) EXPECT_FALSE(p.empty());
    EXPECT_FALSE(skin.topBar.leftBackground.empty());
    // The bottom strip holds three top and three bottom pictures; all six must be named.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(skin.bottomBar.topPictures[i].empty()) << i;
        EXPECT_FALSE(skin.bottomBar.bottomPictures[i].empty()) << i;
    }
    EXPECT_FALSE(skin.archiveButton.pictures[1].empty());
    // The optional must hold a value; its number may be 0.
    EXPECT_TRUE(skin.recentFiles.backgroundColour);
    // The scheme it names is one we ship.
    EXPECT_TRUE(fs::is_regular_file(ui / "文本配色方案" / (ansiToUtf8(skin.textScheme) + ".txt")));
}

}  // namespace
}  // namespace qm
