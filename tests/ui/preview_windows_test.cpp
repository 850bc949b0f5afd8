// Code colouring and the Markdown pane through the main window and the real
// editor widget, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "preview/MarkdownFolder.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/CodeColourerWindow.h"
#include "ui/CodeColouringFeature.h"
#include "ui/ColourStyleWindow.h"
#include "ui/ContextMenu.h"
#include "ui/MainWindow.h"
#include "ui/MarkdownPane.h"
#include "ui/TopBar.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

using test::application;

// Setting files are written and searched as these bytes, not as UTF-8.
std::string gbk(std::string_view utf8) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, CodecPolicy{}).bytes;
}

// Creates parent folders and writes in binary, so \r\n stays as given; an existing file is
// overwritten.
void put(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// UserData with the shipped plug-in folders, colouring by extension and the
// editor submenu on, and the converter in place, before the window exists.
struct PreparedHome {
    // Declared before settings and window, so these files exist when MainWindow reads the plug-in
    // folders.
    PreparedHome() {
        const fs::path plugIns = home.path() / "UserData" / "PlugIns";
        fs::create_directories(plugIns);
        for (const char* folder : {"CodeHL", "Markdown"})
            fs::copy(fs::path(QM_DEFAULTS_DIR) / "PlugIns" / folder, plugIns / folder, fs::copy_options::recursive);
        put(plugIns / "CodeHL" / "setting.ini", gbk("[选项]\r\n自动使用代码着色=真\r\n菜单加入代码着色=真\r\n"));
        MarkdownFolder(plugIns / "Markdown").installConverter(QM_MARKDOWN_CONVERTER);
    }
    ~PreparedHome() {}
    test::DataHome home;
};

class PreviewWindows : public ::testing::Test {
protected:
    // The font face is set before the window shows; styleFont later reads it back as the plain
    // name.
    PreviewWindows() {
        settings.setFlag(SettingKey::SavePointMode, false);
        settings.setText(SettingKey::FontFace, gbk("Noto Sans CJK SC"));
        window.show();
    }

    long send(unsigned msg, unsigned long w = 0, long l = 0) { return window.editorWidget().SendScintilla(msg, w, l); }
    // SCI_STYLEGETFONT copies the face into the zeroed 256-byte buffer, which is then returned as
    // a string.
    std::string styleFont(int style) {
        char face[256] = {};
        window.editorWidget().SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(style),
                                            face);
        return face;
    }
    fs::path file(const char* name, std::string_view text) {
        const fs::path path = prepared.home.path() / name;
        put(path, text);
        return path;
    }
    // On failure ASSERT_TRUE ends only this helper; the calling test goes on.
    void open(const fs::path& path) { ASSERT_TRUE(window.document().open(path, 0, OpenOrigin::User)); }
    // build returns a new menu that each test deletes itself.
    QMenu* editorMenu() { return window.findChild<ContextMenu*>()->build(&window); }
    QAction* menuEntry(QMenu* menu, const char* name) { return menu->findChild<QAction*>(QString::fromUtf8(name)); }
    // EXPECT rather than ASSERT, so a failed run returns whatever findChild gives and callers
    // check for null.
    CodeColourerWindow* openTool() {
        EXPECT_TRUE(window.extensions().run(1018));
        return window.findChild<CodeColourerWindow*>();
    }

    QApplication& app = application();
    PreparedHome prepared;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
};

constexpr int kPlainLexer = 0;  // SCLEX_CONTAINER: QScintilla's plain text

// Capital .HTM still picks lexer 4, .txt keeps whatever lexer was set before, and .cpp picks lexer
// 3.
TEST_F(PreviewWindows, ExtensionInCapitalsChoosesHtmlAndTxtChangesNothing) {
    EXPECT_EQ(window.editorWidget().lexer(), kPlainLexer);
    open(file("page.HTM", "<p>x</p>"));
    EXPECT_EQ(window.editorWidget().lexer(), 4);
    open(file("notes.txt", "plain"));
    EXPECT_EQ(window.editorWidget().lexer(), 4);  // left as it was
    open(file("main.cpp", "int main() {}"));
    EXPECT_EQ(window.editorWidget().lexer(), 3);
}

TEST_F(PreviewWindows, OpeningDoesNotColourWhenTheHabitIsOff) {
    CodeColourerWindow* tool = openTool();
    ASSERT_NE(tool, nullptr);
    // Unchecking writes 假 to setting.ini at once; the page opened afterwards stays on the plain
    // lexer.
    tool->autoColour().setChecked(false);
    EXPECT_NE(contentOf(prepared.home.path() / "UserData/PlugIns/CodeHL/setting.ini").find(gbk("自动使用代码着色=假")),
              std::string::npos);
    open(file("page.html", "<p>x</p>"));
    EXPECT_EQ(window.editorWidget().lexer(), kPlainLexer);
}

TEST_F(PreviewWindows, DefaultFontMarkerFollowsTheMainFont) {
    QMenu* menu = editorMenu();
    QAction* cpp = menuEntry(menu, "&E C++");
    ASSERT_NE(cpp, nullptr);
    // Style 5 of C++, 关键字 in the shipped file, takes the face from settings; the second trigger
    // after changing the face picks up the new one.
    cpp->trigger();
    EXPECT_EQ(window.editorWidget().lexer(), 3);
    // Every shipped C++ style names the marker: all take the settings' face.
    EXPECT_EQ(styleFont(5), "Noto Sans CJK SC");
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETFORE, 5), 16711680);  // 关键字 of the shipped file
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETBOLD, 5), 1);

    settings.setText(SettingKey::FontFace, gbk("Noto Serif CJK SC"));
    cpp->trigger();
    EXPECT_EQ(styleFont(5), "Noto Serif CJK SC");
    delete menu;
}

TEST_F(PreviewWindows, KeepBackgroundGivesEveryStyleTheEditorBackground) {
    CodeColourerWindow* tool = openTool();
    ASSERT_NE(tool, nullptr);
    // With keep background on, each listed style takes EditorBackgroundColour; with it off, style
    // 12 goes back to the colour in the file.
    tool->languages().setCurrentRow(3);  // "3.C++"
    tool->keepBackground().setChecked(true);
    tool->colour();
    const long editorBackground = settings.integer(SettingKey::EditorBackgroundColour);
    for (int style : {0, 1, 5, 6, 12, 16})
        EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETBACK, style), editorBackground) << style;

    tool->keepBackground().setChecked(false);
    tool->colour();
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETBACK, 12), 14729440);  // the file's own background
}

TEST_F(PreviewWindows, CancelColouringGivesBackThePlainEditor) {
    const long plainFore = send(QsciScintillaBase::SCI_STYLEGETFORE, 5);
    const std::string plainFont = styleFont(5);
    QMenu* menu = editorMenu();
    // After cancelling, style 5 matches style 0 and TextColour, and its font is the settings' face
    // again.
    menuEntry(menu, "&Q HTML")->trigger();
    EXPECT_EQ(window.editorWidget().lexer(), 4);
    menuEntry(menu, "&A 取消代码着色")->trigger();
    EXPECT_EQ(window.editorWidget().lexer(), kPlainLexer);
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETFORE, 5), settings.integer(SettingKey::TextColour));
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETFORE, 5), send(QsciScintillaBase::SCI_STYLEGETFORE, 0));
    EXPECT_EQ(styleFont(5), "Noto Sans CJK SC");
    (void)plainFore;
    (void)plainFont;
    delete menu;
}

TEST_F(PreviewWindows, SubmenuFollowsItsHabit) {
    QMenu* menu = editorMenu();
    EXPECT_NE(menu->findChild<QAction*>(QString::fromUtf8("&H 代码着色")), nullptr);
    delete menu;
    // Each build reads the habit, so the menu built after unchecking has no 代码着色 submenu.
    openTool()->menuEntry().setChecked(false);
    menu = editorMenu();
    EXPECT_EQ(menu->findChild<QAction*>(QString::fromUtf8("&H 代码着色")), nullptr);
    delete menu;
}

TEST_F(PreviewWindows, FilesAtTheLargeFileSizeAreNotColoured) {
    ScriptedPrompt prompt;
    // The colourer is built directly with a scripted prompt, and readOptions loads setting.ini
    // before use.
    CodeColourer colourer(window.editorWidget(), settings, prompt,
                          prepared.home.path() / "UserData" / "PlugIns" / "CodeHL");
    colourer.readOptions();
    const fs::path big = file("big.cpp", std::string(5000, 'x'));
    // The file is 5000 bytes: passing 5000 leaves it plain, passing 5001 colours it, and no prompt
    // is shown either way.
    EXPECT_FALSE(colourer.colourByExtension(big, 5000));  // at the size: left plain
    EXPECT_EQ(window.editorWidget().lexer(), kPlainLexer);
    EXPECT_TRUE(colourer.colourByExtension(big, 5001));
    EXPECT_EQ(window.editorWidget().lexer(), 3);
    EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(PreviewWindows, StyleWindowAppliesAtOnceAndSavesOnRequest) {
    CodeColourerWindow* tool = openTool();
    tool->languages().setCurrentRow(3);  // "3.C++"
    tool->colour();
    tool->openStyles();
    ColourStyleWindow* styles = tool->styleWindow();
    ASSERT_NE(styles, nullptr);
    QTreeWidget& lexers = styles->lexers();
    // Picks the lexer item whose UserRole data is "cpp"; with several matches the last one wins.
    for (int i = 0; i < lexers.topLevelItemCount(); ++i)
        if (lexers.topLevelItem(i)->data(0, Qt::UserRole).toString() == "cpp")
            lexers.setCurrentItem(lexers.topLevelItem(i));
    styles->styles().setCurrentItem(styles->styles().topLevelItem(5));
    ASSERT_NE(styles->selectedStyle(), nullptr);
    EXPECT_EQ(styles->selectedStyle()->nameUtf8, "关键字");
    // The value on the 前景色 swatch reads against its own colour.
    auto* swatch = styles->findChild<QPushButton*>(QString::fromUtf8("前景色："));
    ASSERT_NE(swatch, nullptr);
    const std::pair<int, const char*> swatches[] = {
        {0x000000, "#ffffff"}, {0xffffff, "#000000"}, {0x800000, "#ffffff"}};
    for (const auto& [colour, text] : swatches) {
        styles->setForeground(colour);
        EXPECT_TRUE(swatch->styleSheet().contains(QStringLiteral("color: ") + text))
            << swatch->styleSheet().toStdString();
    }
    styles->setForeground(0x123456);
    // Bit 2 is the one SCI_STYLEGETITALIC reads back below.
    styles->setFontStyleBit(2, true);
    // applyChanges sets the editor styles but writes nothing: 1193046, which is 0x123456 in
    // decimal, reaches stylers.xml only on saveAndClose.
    styles->applyChanges();
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETFORE, 5), 0x123456);
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETITALIC, 5), 1);
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETFORE, 33), 8421504);  // LineFColor of config.xml
    const fs::path stylers = prepared.home.path() / "UserData/PlugIns/CodeHL/stylers.xml";
    EXPECT_EQ(contentOf(stylers).find("fgColor=\"1193046\""), std::string::npos);  // not saved yet

    styles->saveAndClose();
    EXPECT_NE(contentOf(stylers).find("fgColor=\"1193046\""), std::string::npos);
    EXPECT_EQ(send(QsciScintillaBase::SCI_STYLEGETFORE, 5), 0x123456);  // the language applied again
}

// ---- the Markdown pane

class MarkdownPaneTest : public PreviewWindows {
protected:
    // Found by type, so the window holds one pane.
    MarkdownPane& pane() { return *window.findChild<MarkdownPane*>(); }
    // Same folder the main window uses, so the test reads the files the pane writes.
    MarkdownFolder folder{prepared.home.path() / "UserData" / "PlugIns" / "Markdown"};
    // Waits up to 15 s for a rendered signal sent after the spy exists.
    bool waitForRender() {
        QSignalSpy spy(&pane(), &MarkdownPane::rendered);
        return spy.wait(15000);
    }
    void clickButton(const char* tooltip) {
        // The button is looked up by the object name given.
        auto* button = pane().findChild<QToolButton*>(QString::fromUtf8(tooltip));
        ASSERT_NE(button, nullptr) << tooltip;
        button->click();
    }
};

TEST_F(MarkdownPaneTest, ShowingThePaneRendersAndHidingStopsTheTimer) {
    // The first command shows the pane and starts auto refresh; the second hides it and stops it.
    window.editor().replaceTextWithoutBookkeeping("# 你好\n");
    ASSERT_TRUE(pane().isHidden());
    ASSERT_TRUE(window.runCommand(FeatureCommand::MarkdownPreview));
    EXPECT_TRUE(pane().isVisible());
    EXPECT_TRUE(pane().autoRefresh());
    ASSERT_TRUE(waitForRender());
    EXPECT_NE(contentOf(folder.previewFile()).find("<h1>你好</h1>"), std::string::npos);
    window.runCommand(FeatureCommand::MarkdownPreview);
    EXPECT_TRUE(pane().isHidden());
    EXPECT_FALSE(pane().autoRefresh());
}

// The pane opens from the top bar's button and from the main menu, and
// closes from its own menu; its browser view is made only when it first
// opens, so a program that never shows the pane never starts a web engine.
TEST_F(MarkdownPaneTest, OpensFromTheTopBarAndTheMainMenuAndClosesFromItsMenu) {
    // No view exists until the pane first opens.
    EXPECT_FALSE(pane().hasView());
    QToolButton* top = window.topBar().button(QString::fromUtf8("Markdown"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->accessibleName(), QString::fromUtf8("Markdown"));
    ASSERT_TRUE(top->isEnabled());
    QAction* menuEntry = nullptr;
    for (QAction* action : window.topBar().button(QString::fromUtf8("主菜单"))->menu()->actions())
        if (action->text() == QString::fromUtf8("Markdown 预览")) menuEntry = action;
    ASSERT_NE(menuEntry, nullptr);
    const auto closeFromPaneMenu = [&] {
        std::unique_ptr<QMenu> menu(pane().buildMenu(nullptr));
        QAction* close = menu->findChild<QAction*>(QStringLiteral("&X 关闭 Markdown 预览"));
        ASSERT_NE(close, nullptr);
        close->trigger();
    };
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"top bar", [&] { top->click(); }},
        {"main menu", [&] { menuEntry->trigger(); }},
    };
    // Each way in starts from a hidden pane, since the previous round closed it through the pane
    // menu.
    for (const auto& [place, open] : entries) {
        SCOPED_TRACE(place);
        ASSERT_TRUE(pane().isHidden());
        open();
        EXPECT_TRUE(pane().isVisible());
        EXPECT_TRUE(pane().hasView());
        EXPECT_TRUE(pane().autoRefresh());
        ASSERT_TRUE(waitForRender());
        closeFromPaneMenu();
        EXPECT_TRUE(pane().isHidden());
        EXPECT_FALSE(pane().autoRefresh());
    }
}

TEST_F(MarkdownPaneTest, TicksRenderOnlyAfterTheTextChanged) {
    window.runCommand(FeatureCommand::MarkdownPreview);
    ASSERT_TRUE(waitForRender());
    const int renders = pane().renderCount();
    // A tick renders only when the text changed since the last render: one render after typing,
    // none before or after.
    pane().tick();
    EXPECT_EQ(pane().renderCount(), renders);  // unchanged text: nothing
    QTest::keyClicks(&window.editorWidget(), "ab");
    QApplication::processEvents();  // the widget reports the change after painting
    pane().tick();
    EXPECT_EQ(pane().renderCount(), renders + 1);
    ASSERT_TRUE(waitForRender());
    pane().tick();
    EXPECT_EQ(pane().renderCount(), renders + 1);
}

TEST_F(MarkdownPaneTest, RequestsDuringARenderMakeOneMore) {
    window.runCommand(FeatureCommand::MarkdownPreview);  // the first render is under way
    ASSERT_TRUE(pane().rendering());
    // Three requests during a running render collapse into one more: the count goes from 1 to 2
    // and no third render follows.
    pane().render();
    pane().render();
    pane().render();
    EXPECT_EQ(pane().renderCount(), 1);
    ASSERT_TRUE(waitForRender());
    EXPECT_EQ(pane().renderCount(), 2);
    ASSERT_TRUE(waitForRender());
    EXPECT_EQ(pane().renderCount(), 2);
    EXPECT_FALSE(pane().rendering());
}

TEST_F(MarkdownPaneTest, OrderedListNumbersTheSelectedLines) {
    window.editor().replaceTextWithoutBookkeeping("甲\r\n乙\r\n丙");
    window.editorWidget().selectWholeText();
    clickButton("有序列表");
    // Each CRLF line is numbered, and the last one gains a line end.
    EXPECT_EQ(window.editor().wholeTextUtf8(), "1. 甲\r\n2. 乙\r\n3. 丙\r\n");
}

TEST_F(MarkdownPaneTest, LinkTemplatePutsTheCaretInsideTheParentheses) {
    window.editor().replaceTextWithoutBookkeeping("前");
    // 前 is 3 UTF-8 bytes, so 3 is just after it.
    window.editorWidget().placeCaret(3);
    clickButton("链接");
    EXPECT_EQ(window.editor().wholeTextUtf8(), "前[点击]()");
    // 3 for 前, 1 for [, 6 for 点击 and 2 for ]( put the caret at byte 12.
    EXPECT_EQ(window.editorWidget().caretPos(), static_cast<EditorPos>(std::string_view("前[点击](").size()));
}

TEST_F(MarkdownPaneTest, StyleMenuListsTheShippedStylesAndChoosingOneCopiesIt) {
    QMenu* menu = pane().buildMenu(&window);
    // The submenu holds 7 actions of which 3 are visible; choosing 衬线风格 copies its CSS over the
    // stylesheet and writes its name in Ansi bytes to the style setting.
    QMenu* styles = menu->findChild<QAction*>(QString::fromUtf8("&R CSS 风格"))->menu();
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(styles->actions().size(), 7);
    int visible = 0;
    for (QAction* action : styles->actions()) visible += action->isVisible();
    EXPECT_EQ(visible, 3);
    QAction* serif = styles->findChild<QAction*>(QString::fromUtf8("衬线风格"));
    ASSERT_NE(serif, nullptr);
    EXPECT_FALSE(serif->isChecked());
    serif->trigger();
    EXPECT_EQ(contentOf(folder.stylesheet()), contentOf(folder.styleFolder() / "衬线风格.css"));
    EXPECT_EQ(contentOf(folder.styleSettingFile()), gbk("衬线风格"));
    delete menu;
    // A fresh menu reads the saved choice and shows it checked.
    menu = pane().buildMenu(&window);
    EXPECT_TRUE(menu->findChild<QAction*>(QString::fromUtf8("衬线风格"))->isChecked());
    delete menu;
}

TEST_F(MarkdownPaneTest, EveryButtonHasItsNameAndTheEditorKeepsTheKeyboard) {
    // NoFocus on each of the 13 buttons leaves the keyboard with the editor, and each tooltip
    // equals its accessible name.
    for (QToolButton* button : pane().findChildren<QToolButton*>()) {
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_EQ(button->toolTip(), button->accessibleName());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(pane().findChildren<QToolButton*>().size(), 13);
}

}  // namespace
}  // namespace qm
