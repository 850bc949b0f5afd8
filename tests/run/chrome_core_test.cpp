// The knowledge base's list and reading, the interface skin's chrome
// values, and the command-line help.

#include <gtest/gtest.h>

#include <string>

#include "app/CommandLineHelp.h"
#include "appearance/InterfaceSkin.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "knowledge/KnowledgeBase.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Five files are written across the folder and one subfolder. Only the three with a text extension
// (.txt in either letter case, and .md) are expected back. The .png and .bak files are left out.
// Each title drops its extension and keeps the subfolder as a "/" prefix. Titles come back sorted,
// so "01 命令" comes first although it was written second. A folder that does not exist gives an
// empty list, not a failure.
TEST(KnowledgeBase, ListsTextsOfTheFolderAndItsSubfoldersByTitle) {
    test::TempDir wiki;
    fs::create_directories(wiki / "配色");
    for (const char* name : {"02 协议.txt", "01 命令.TXT", "配色/说明.md", "图片.png", "配色/旧.bak"})
        ASSERT_TRUE(writeFileAtomic(wiki / name, "x"));
    std::vector<std::string> titles;
    for (const KnowledgeEntry& entry : KnowledgeBase(wiki.path()).entries()) titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"01 命令", "02 协议", "配色/说明"}));
    EXPECT_TRUE(KnowledgeBase(wiki / "missing").entries().empty());
}

TEST(KnowledgeBase, ReadsEachEncodingAsUtf8WithLineFeeds) {
    test::TempDir wiki;
    const std::string text = "知识库\n第二行";
    // The four files hold the same two lines, each in the encoding or line ending its name gives.
    // The 18-byte length is passed explicitly because that string contains zero bytes.
    const std::pair<const char*, std::string> files[] = {
        {"gbk.txt", "\xd6\xaa\xca\xb6\xbf\xe2\r\n\xb5\xda\xb6\xfe\xd0\xd0"},  // GBK, CR LF
        {"utf8.txt", "知识库\r\n第二行"},
        {"bom.txt", "\xef\xbb\xbf知识库\n第二行"},
        {"utf16.txt", std::string("\xff\xfe\xe5\x77\xc6\x8b\x93\x5e\x0d\x00\x0a\x00\x2c\x7b\x8c\x4e\x4c\x88", 18)},
    };
    for (const auto& [name, bytes] : files) {
        // SCOPED_TRACE tags any failure with the file name, so the encoding that failed can be
        // seen.
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFileAtomic(wiki / name, bytes));
        EXPECT_EQ(KnowledgeBase::read(wiki / name), text);
    }
    // An unreadable path gives the empty string rather than an error.
    EXPECT_EQ(KnowledgeBase::read(wiki / "missing.txt"), "");
}

// The raw bytes of each text under QM_DEFAULTS_DIR/Wiki must contain CR LF. The test then checks
// that read's result starts with the title followed by a bare LF, which shows that the line ends
// were converted.
TEST(KnowledgeBase, TheShippedTextsReadBackUnderTheirTitles) {
    const std::vector<KnowledgeEntry> entries = KnowledgeBase(fs::path(QM_DEFAULTS_DIR) / "Wiki").entries();
    std::vector<std::string> titles;
    for (const KnowledgeEntry& entry : entries) {
        titles.push_back(entry.title);
        std::string bytes;
        ASSERT_TRUE(readFile(entry.file, bytes));
        EXPECT_NE(bytes.find("\r\n"), std::string::npos) << "the program's own texts have CR LF";
        const std::string text = KnowledgeBase::read(entry.file);
        // Each text opens with its title (the name without its number).
        EXPECT_EQ(text.rfind(entry.title.substr(entry.title.find(' ') + 1) + "\n", 0), 0u) << entry.title;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"01 命令格式", "02 文件式交互协议", "03 替换变量", "04 正则表达式"}));
}

TEST(InterfaceSkin, ReadsTheChromeValuesAndOnlyPicturesThatExist) {
    test::TempDir ui;
    ASSERT_TRUE(writeFileAtomic(ui / "top.png", "png"));
    ASSERT_TRUE(writeFileAtomic(ui / "search1.png", "png"));
    // The ini is converted from UTF-8 to the ANSI code page before parsing, and titleSuffix is
    // converted back to compare it.
    const std::string ini = utf8ToAnsi(
        "[启动窗口]\r\n顶部条高度=40\r\n顶部条底图=top.png\r\n主菜单底图=gone.png\r\n"
        "[顶部按钮]\r\n工具按钮高度=28\r\n工具按钮宽度=52\r\n工具按钮图片1=top.png\r\n工具按钮按下=top.png\r\n"
        "[工具条]\r\n工具条高度=36\r\n按钮宽度=48\r\n搜索图片1=search1.png\r\n搜索图片2=missing.png\r\n"
        "[个性化]\r\n主窗口标题= - 我的皮肤\r\n");
    // Picture names are resolved against the ui folder and kept only when the file exists, so
    // gone.png and missing.png come back as empty paths.
    const InterfaceSkin skin = InterfaceSkin::parse(ini, ui.path());
    EXPECT_EQ(skin.topBar.height, 40);
    EXPECT_EQ(skin.topBar.background, ui / "top.png");
    EXPECT_TRUE(skin.topBar.mainMenuBackground.empty());
    EXPECT_EQ(skin.toolbar.height, 36);
    EXPECT_EQ(skin.toolbar.buttonWidth, 48);
    EXPECT_EQ(skin.toolButtonDown, ui / "top.png");
    // The space after "=" is not kept, so " - 我的皮肤" reads back as "- 我的皮肤".
    EXPECT_EQ(ansiToUtf8(skin.titleSuffix), "- 我的皮肤");
    // A button is looked up by the name that starts its keys. "工具" picks up 工具按钮高度, 工具按钮宽度 and
    // 工具按钮图片1. A name with no keys, such as "关于", gives width 0.
    const SkinButton tool = skin.topButton("工具");
    EXPECT_EQ(tool.width, 52);
    EXPECT_EQ(tool.height, 28);
    EXPECT_EQ(tool.pictures[0], ui / "top.png");
    const SkinButton search = skin.toolbarButton("搜索");
    EXPECT_EQ(search.pictures[0], ui / "search1.png");
    EXPECT_TRUE(search.pictures[1].empty());
    EXPECT_EQ(skin.topButton("关于").width, 0);
    EXPECT_FALSE(InterfaceSkin::load(false, "any.ini"));
}

// Only the first argument is checked. "-V" gives the same answer as "--version", and "-h" still
// gives help when a command follows it. A "--help" in second place, inside a path, or as a command
// word gives nullopt, and so does an empty list.
TEST(CommandLineHelp, OnlyTheFirstArgumentAsksForHelpOrVersion) {
    EXPECT_EQ(commandLineHelp({"--version"}, "1.2.3"), std::optional<std::string>("Quillmere 青篁笺 1.2.3\n"));
    EXPECT_EQ(commandLineHelp({"-V"}, "1.2.3"), commandLineHelp({"--version"}, "1.2.3"));
    const auto help = commandLineHelp({"--help"}, "1");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->rfind("用法: quillmere", 0), 0u);
    EXPECT_EQ(commandLineHelp({"-h", "copy:a/end"}, "1"), help);
    for (const std::vector<std::string>& commands :
         {std::vector<std::string>{}, {"copy:a.txt/end", "--help"}, {"/home/u/--help"}, {"start:help"}})
        EXPECT_FALSE(commandLineHelp(commands, "1"));
}

}  // namespace
}  // namespace qm
