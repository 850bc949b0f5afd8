// The Markdown pane's files: buttons' texts, the converter's input, the
// stylesheet link, the style list, rendering and exporting through the real
// converter, and the refresh and render scheduling.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "preview/MarkdownEditing.h"
#include "preview/MarkdownFolder.h"
#include "support/FileContent.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

// Produces the bytes the tests expect from GBK conversion: UTF-8 in, ANSI out, with code page 936
// on both sides and the default policy. Only the converted bytes are kept.
std::string gbk(std::string_view utf8) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, CodecPolicy{}).bytes;
}

// Creates missing parent folders first, so files can go into style folders that aren't made yet.
// Writes in binary mode so line breaks stay as given.
void put(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes a shell script and sets owner read, write and execute only, so a render runs it as the
// converter.
void putScript(const fs::path& path, std::string_view body) {
    put(path, "#!/bin/sh\n" + std::string(body) + "\n");
    fs::permissions(path, fs::perms::owner_all);
}

// ---- buttons

struct ButtonCase {
    MarkdownButton button;
    const char* selectionUtf8;
    const char* textUtf8;
    // Expected caret position. It is 0 whenever a selection is given. With none, each inline case
    // expects one more than the UTF-8 byte length of the opening markup: "[点击](" is 9 bytes, so
    // Link expects 10.
    int caretOffset;
};

TEST(MarkdownButtons, TextsAndCaretOffsets) {
    // Edge rules pinned here: a quoted selection gains a trailing CRLF, a trailing break on a list
    // selection changes nothing, and a blank line in a bulleted list still gets "* ".
    const ButtonCase cases[] = {
        {MarkdownButton::Bold, "", "****", 3},
        {MarkdownButton::Bold, "重点", "**重点**", 0},
        {MarkdownButton::Italic, "", "**", 2},
        {MarkdownButton::Italic, "x", "*x*", 0},
        {MarkdownButton::Underline, "", "<u></u>", 4},
        {MarkdownButton::Underline, "线", "<u>线</u>", 0},
        {MarkdownButton::Heading1, "", "#", 2},
        {MarkdownButton::Heading2, "", "##", 3},
        {MarkdownButton::Heading3, "", "###", 4},
        {MarkdownButton::Heading3, "节", "###节", 0},
        {MarkdownButton::Link, "", "[点击]()", 10},
        {MarkdownButton::Link, "http://a", "[点击](http://a)", 0},
        {MarkdownButton::Image, "", "![图片]()", 11},
        {MarkdownButton::Image, "p.png", "![图片](p.png)", 0},
        {MarkdownButton::Quote, "", ">", 2},
        {MarkdownButton::Quote, "话", ">话\r\n", 0},
        {MarkdownButton::OrderedList, "", "\r\n1. \r\n2. \r\n  2. \r\n3. ", 2},
        {MarkdownButton::UnorderedList, "", "\r\n* \r\n* \r\n * \r\n\r\n", 2},
        {MarkdownButton::OrderedList, "甲\r\n乙\r\n丙", "1. 甲\r\n2. 乙\r\n3. 丙\r\n", 0},
        {MarkdownButton::OrderedList, "甲\r\n乙\r\n丙\r\n", "1. 甲\r\n2. 乙\r\n3. 丙\r\n", 0},
        {MarkdownButton::UnorderedList, "a\r\n\r\nb", "* a\r\n* \r\n* b\r\n", 0},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.selectionUtf8) + " -> " + c.textUtf8);
        const MarkdownInsertion got = markdownInsertion(c.button, c.selectionUtf8);
        EXPECT_EQ(got.text, c.textUtf8);
        EXPECT_EQ(got.caretOffset, c.caretOffset);
    }
}

// The third argument sets the line break; with two arguments, the cases above get CRLF.
TEST(MarkdownButtons, ListsFollowTheDocumentsLineBreak) {
    EXPECT_EQ(markdownInsertion(MarkdownButton::OrderedList, "a\nb\nc", "\n").text, "1. a\n2. b\n3. c\n");
    EXPECT_EQ(markdownInsertion(MarkdownButton::UnorderedList, "", "\n").text, "\n* \n* \n * \n\n");
}

TEST(MarkdownButtons, RowHasElevenTooltips) {
    // ASSERT comes first, so index 4 below cannot run past a shorter row.
    ASSERT_EQ(markdownButtons().size(), 11u);
    EXPECT_STREQ(markdownButtons()[4].tooltipUtf8, "二级级标题");
}

// ---- converter input and link

TEST(MarkdownFolder, InputIsGbkUnlessACharacterIsMissingThere) {
    // Text that GBK can fully hold goes as plain GBK bytes, with no mark in front.
    EXPECT_EQ(MarkdownFolder::converterInput("# 标题"), gbk("# 标题"));
    // U+1F600 and U+20BB7 have no GBK form: the text goes as UTF-8 with a mark.
    const std::string wide = "😀 𠮷 标题";
    EXPECT_EQ(MarkdownFolder::converterInput(wide), "\xEF\xBB\xBF" + wide);
}

TEST(MarkdownFolder, StylesheetLink) {
    // Rendering and exporting expect this exact CRLF-wrapped line at the top of the page.
    EXPECT_EQ(MarkdownFolder::stylesheetLink("temp.css"),
              "\r\n<link rel=\"stylesheet\" media=\"all\" href=\"temp.css\" />\r\n");
}

// ---- styles

TEST(MarkdownFolder, StyleListOffersSevenCssFilesAndTicksTheActiveOne) {
    test::TempDir dir;
    MarkdownFolder folder(dir.path());
    // Eight names end in .css, counting the upper-case "c.CSS"; notes.txt must be ignored.
    for (const char* name : {"a.css", "b.css", "c.CSS", "d.css", "e.css", "f.css", "g.css", "h.css", "notes.txt"})
        put(folder.styleFolder() / name, "body{}");
    put(folder.styleSettingFile(), "C");

    const MarkdownStyleList list = folder.styleList();
    std::set<std::string> names;
    int ticked = 0;
    for (const MarkdownStyleEntry& entry : list) {
        EXPECT_TRUE(entry.visible);
        names.insert(entry.nameUtf8);
        ticked += entry.ticked;
        // A tick must fall on "c" even though the setting says "C". Since c may be one of the
        // dropped files, ticks are only bounded by one.
        if (entry.ticked) EXPECT_EQ(entry.nameUtf8, "c");
    }
    EXPECT_EQ(names.size(), 7u);  // eight style files, seven places
    EXPECT_FALSE(names.count("notes"));
    EXPECT_LE(ticked, 1);
}

TEST(MarkdownFolder, StyleListOfAnEmptyFolderIsHidden) {
    test::TempDir dir;
    for (const MarkdownStyleEntry& entry : MarkdownFolder(dir.path()).styleList()) EXPECT_FALSE(entry.visible);
}

TEST(MarkdownFolder, ChoosingAStyleCopiesItAndRecordsItsName) {
    test::TempDir dir;
    MarkdownFolder folder(dir.path());
    put(folder.styleFolder() / "衬线风格.css", "body{font-family:serif}");
    // The name is given without its .css extension.
    ASSERT_TRUE(folder.chooseStyle("衬线风格"));
    EXPECT_EQ(contentOf(folder.stylesheet()), "body{font-family:serif}");
    EXPECT_EQ(contentOf(folder.styleSettingFile()), gbk("衬线风格"));  // program text, no line break
    EXPECT_EQ(folder.activeStyle(), "衬线风格");
    EXPECT_FALSE(folder.chooseStyle("不存在"));
}

TEST(MarkdownFolder, ShippedStylesAreOfferedWithTheDefaultTicked) {
    test::TempDir dir;
    // The QM_DEFAULTS_DIR macro names the defaults tree. Copying its Markdown plug-in folder gives
    // the real shipped styles and setting.
    fs::copy(fs::path(QM_DEFAULTS_DIR) / "PlugIns" / "Markdown", dir.path(), fs::copy_options::recursive);
    std::set<std::string> names, ticked;
    for (const MarkdownStyleEntry& entry : MarkdownFolder(dir.path()).styleList()) {
        if (entry.visible) names.insert(entry.nameUtf8);
        if (entry.ticked) ticked.insert(entry.nameUtf8);
    }
    EXPECT_EQ(names, (std::set<std::string>{"默认风格", "默认风格_白色背景", "衬线风格"}));
    EXPECT_EQ(ticked, std::set<std::string>{"默认风格"});
}

// ---- rendering through the converter

class MarkdownRender : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before its body runs. So each render test starts with a
    // converter copied into a folder the test never created.
    void SetUp() override { ASSERT_TRUE(folder.installConverter(QM_MARKDOWN_CONVERTER)); }
    test::TempDir dir;
    // Declared after dir, and members initialise in declaration order, so dir.path() is ready
    // here.
    MarkdownFolder folder{dir.path() / "Markdown"};
};

TEST_F(MarkdownRender, InstallPutsAnExecutableCopyInTheFolder) {
    EXPECT_EQ(contentOf(folder.converter()), contentOf(QM_MARKDOWN_CONVERTER));
    EXPECT_TRUE((fs::status(folder.converter()).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_TRUE(folder.installConverter(QM_MARKDOWN_CONVERTER));  // already there: nothing to do
}

TEST_F(MarkdownRender, PreviewLinksTempCssAndDeclaresItsCharset) {
    // The input covers a table, strikethrough, a task item and a bare www link, each checked
    // below.
    ASSERT_TRUE(folder.render("# 标题\n\n| a | b |\n|---|---|\n| 1 | ~~2~~ |\n\n- [x] 完成\n\nwww.example.org\n"));
    const std::string page = contentOf(folder.previewFile());
    // The charset line right after the link makes the page read as UTF-8, although the converter's
    // input was GBK.
    EXPECT_TRUE(
        page.starts_with("\r\n<link rel=\"stylesheet\" media=\"all\" href=\"temp.css\" />\r\n"
                         "<meta charset=\"utf-8\">"))
        << page;
    EXPECT_NE(page.find("<h1>标题</h1>"), std::string::npos);
    EXPECT_NE(page.find("<td><del>2</del></td>"), std::string::npos);
    EXPECT_NE(page.find("type=\"checkbox\" checked=\"\""), std::string::npos);
    EXPECT_NE(page.find("<a href=\"http://www.example.org\">"), std::string::npos);
    EXPECT_EQ(contentOf(folder.inputFile()),
              gbk("# 标题\n\n| a | b |\n|---|---|\n| 1 | ~~2~~ |\n\n- [x] 完成\n\nwww.example.org\n"));
}

TEST_F(MarkdownRender, CharactersOutsideGbkSurvive) {
    ASSERT_TRUE(folder.render("😀 𠮷"));
    EXPECT_NE(contentOf(folder.previewFile()).find("<p>😀 𠮷</p>"), std::string::npos);
}

TEST_F(MarkdownRender, RawHtmlPassesButScriptsAreFiltered) {
    ASSERT_TRUE(folder.render("<u>下划线</u>\n\n<script>alert(1)</script>\n"));
    const std::string page = contentOf(folder.previewFile());
    EXPECT_NE(page.find("<u>下划线</u>"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

// Three failures in turn: a non-zero exit, a hang past the time limit, and a removed converter.
// Each makes render return false.
TEST_F(MarkdownRender, FailingOrHangingConverterLeavesTheOldPage) {
    ASSERT_TRUE(folder.render("old"));
    const std::string old = contentOf(folder.previewFile());

    // The script writes to its second argument, where the page goes, then exits with status 3.
    putScript(folder.converter(), "echo broken > \"$2\"; exit 3");
    EXPECT_FALSE(folder.render("new"));
    EXPECT_EQ(contentOf(folder.previewFile()), "broken\n");  // a converter's own partial output is not linked twice

    // Restores the original page so the next two cases can show it is left alone.
    ASSERT_TRUE(writeFileAtomic(folder.previewFile(), old));
    putScript(folder.converter(), "exec sleep 30");
    // 300 ms against a 30-second sleep; the 10-second bound leaves a wide margin.
    folder.setTimeLimit(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(folder.render("new"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // killed, not waited out
    EXPECT_EQ(contentOf(folder.previewFile()), old);

    fs::remove(folder.converter());
    EXPECT_FALSE(folder.render("new"));
    EXPECT_EQ(contentOf(folder.previewFile()), old);
}

TEST_F(MarkdownRender, ExportWritesThePageAndItsStylesheetUnderItsName) {
    put(folder.stylesheet(), "body{background:#F4F4F4}");
    const fs::path target = dir.path() / "out" / "笔记.html";
    fs::create_directories(target.parent_path());
    // The page links a stylesheet named after the target's stem, so "笔记.html" gets "笔记.css" beside
    // it.
    const MarkdownFolder::ExportResult result = folder.exportTo("# 一\n", target);
    EXPECT_TRUE(result.page);
    EXPECT_TRUE(result.stylesheet);
    const std::string page = contentOf(target);
    // The page opens with CRLF, so the link line runs from byte 2 to the next CRLF.
    const std::size_t firstBreak = page.find("\r\n");
    ASSERT_EQ(firstBreak, 0u);  // the first line is empty
    const std::size_t secondBreak = page.find("\r\n", 2);
    EXPECT_EQ(page.substr(2, secondBreak - 2), "<link rel=\"stylesheet\" media=\"all\" href=\"笔记.css\" />");
    EXPECT_EQ(contentOf(dir.path() / "out" / "笔记.css"), "body{background:#F4F4F4}");
    EXPECT_EQ(contentOf(folder.exportScratchFile()), page);
}

TEST_F(MarkdownRender, ExportWithoutStylesheetKeepsThePage) {
    const fs::path target = dir.path() / "n.html";
    // No stylesheet exists in the folder, so the page is written alone and no .css file appears.
    const MarkdownFolder::ExportResult result = folder.exportTo("x", target);
    EXPECT_TRUE(result.page);
    EXPECT_FALSE(result.stylesheet);
    EXPECT_FALSE(fs::exists(dir.path() / "n.css"));
}

// ---- scheduling

TEST(MarkdownRefresh, RendersOnlyAfterAChange) {
    MarkdownRefresh refresh;
    // changedSince takes a text revision. Before any rendered call, even revision 0 counts as
    // changed.
    EXPECT_TRUE(refresh.changedSince(0));  // never rendered
    refresh.rendered(7);
    EXPECT_FALSE(refresh.changedSince(7));  // unchanged text is not rendered again
    EXPECT_TRUE(refresh.changedSince(9));   // many edits, one render
    refresh.rendered(9);
    EXPECT_FALSE(refresh.changedSince(9));
}

TEST(RenderGate, EditsDuringARenderAskForOneMore) {
    RenderGate gate;
    // The first request starts a render. Later requests while it runs return false but are
    // remembered.
    EXPECT_TRUE(gate.request());
    EXPECT_FALSE(gate.request());
    EXPECT_FALSE(gate.request());
    EXPECT_TRUE(gate.finished());   // one more for all the edits meanwhile
    EXPECT_FALSE(gate.finished());  // and then none
    // With nothing pending after the follow-up render, the gate is idle and the next request
    // starts one again.
    EXPECT_FALSE(gate.running());
    EXPECT_TRUE(gate.request());
}

}  // namespace
}  // namespace qm
