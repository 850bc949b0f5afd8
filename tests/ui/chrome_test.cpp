// The main window's chrome on the real widgets, offscreen: which window
// each button, key and start: target opens, the disabled state of commands
// no feature provides, the save mark, and the window at 1024 x 600.

#include <cmark-gfm_version.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unicode/uvernum.h>
#include <zlib.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <optional>

#include "app/WindowCommands.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/AboutWindow.h"
#include "ui/BottomBar.h"
#include "ui/ExtensionLibraryWindow.h"
#include "ui/KnowledgeWindow.h"
#include "ui/LeftMenuColumn.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslations.h"
#include "ui/QuickFunctionPanel.h"
#include "ui/SettingsWindow.h"
#include "ui/ToolBarStrip.h"
#include "ui/TopBar.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::application;

// Every Chinese caption and text in this file is a UTF-8 literal and goes through this conversion
// before it is compared with Qt strings.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// Marker text that the tooltip of a command without a provider contains; the checks look for its
// presence or absence.
const char* const kNotYet = "尚未提供";

class ChromeTest : public ::testing::Test {
protected:
    // The wiki file is written in ANSI through utf8ToAnsi before the window exists, so the
    // knowledge window finds it and must convert it back. Save-point mode is switched off before
    // construction, so the window starts in the mode the later loop labels time-tree mode. The
    // window is shown so that visibility checks mean something.
    ChromeTest() {
        fs::create_directories(home / "UserData" / "Wiki");
        EXPECT_TRUE(writeFileAtomic(home / "UserData" / "Wiki" / "01 第一篇.txt", utf8ToAnsi("第一篇的内容")));
        settings.setFlag(SettingKey::SavePointMode, false);
        window = std::make_unique<MainWindow>(settings);
        window->timeTree().resize(10);
        window->show();
    }
    // The window is destroyed in the destructor body, before the settings, data home and
    // application it was built with.
    ~ChromeTest() override { window.reset(); }
    QToolButton* topButton(const char* caption) { return window->topBar().button(u(caption)); }
    QToolButton* toolButton(const char* caption) { return window->toolBarStrip().button(u(caption)); }
    // The column's buttons can be clicked only while 主菜单 has it open.
    QToolButton* leftButton(const char* caption) {
        // Toggled only while closed, since toggling an open column would close it and hide the
        // button being asked for.
        if (!window->leftColumnOpen()) window->toggleLeftColumn();
        return window->leftMenuColumn().button(u(caption));
    }
    // True when any child of type W of the main window is visible; windows not parented to the
    // main window are not seen.
    template <typename W>
    bool shown() {
        for (W* w : window->findChildren<W*>())
            if (w->isVisible()) return true;
        return false;
    }
    // Keys go to the editor widget, so shortcuts resolve as they would while the user is typing.
    void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(&window->editorWidget(), k, mods); }
    std::string text() { return std::string(window->editor().wholeTextUtf8()); }

    QApplication& app = application();
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    std::unique_ptr<MainWindow> window;
};

// Every button and key bound to a feature command: disabled with the
// not-yet tooltip while no feature provides it, live once one does.
struct CommandRow {
    const char* place;  // "top", "tool", "left"
    const char* caption;
    FeatureCommand command;
    std::optional<Qt::Key> key;  // with Ctrl
};

TEST_F(ChromeTest, CommandButtonsAndKeysFollowTheirProviders) {
    // Search and Replace each appear twice, with a second Ctrl key, so both shortcuts of a command
    // reach the same provider. Archive and Knowledge appear once on the top bar and once in the
    // left column.
    const CommandRow rows[] = {
        {"tool", "搜索", FeatureCommand::Search, Qt::Key_1},
        {"tool", "替换", FeatureCommand::Replace, Qt::Key_2},
        {"tool", "组合", FeatureCommand::Combine, Qt::Key_3},
        {"tool", "批量", FeatureCommand::Batch, Qt::Key_4},
        {"tool", "分析", FeatureCommand::Analysis, Qt::Key_5},
        {"tool", "文件", FeatureCommand::FileOperations, Qt::Key_6},
        {"tool", "运行", FeatureCommand::TemporaryRun, Qt::Key_7},
        {"top", "Zerva", FeatureCommand::Archive, std::nullopt},
        {"top", "知识库", FeatureCommand::Knowledge, std::nullopt},
        {"top", "Markdown", FeatureCommand::MarkdownPreview, std::nullopt},
        {"left", "Zerva 库", FeatureCommand::Archive, std::nullopt},
        {"left", "帮助", FeatureCommand::Knowledge, std::nullopt},
        {"tool", "搜索", FeatureCommand::Search, Qt::Key_F},
        {"tool", "替换", FeatureCommand::Replace, Qt::Key_H},
    };
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(std::string(row.place) + " " + row.caption);
        // place picks the lookup: top bar, toolbar strip, or left column, which leftButton opens
        // first.
        QToolButton* button = std::string(row.place) == "top"    ? topButton(row.caption)
                              : std::string(row.place) == "tool" ? toolButton(row.caption)
                                                                 : leftButton(row.caption);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), u(row.caption));
        // Features land in parallel: the state follows whatever createFeatures() installed.
        EXPECT_EQ(button->isEnabled(), window->provides(row.command));
        // Without a provider, the tooltip carries the marker and runCommand refuses with false.
        if (!window->provides(row.command)) {
            EXPECT_TRUE(button->toolTip().contains(u(kNotYet))) << button->toolTip().toStdString();
            EXPECT_FALSE(window->runCommand(row.command));
        }
        // A provider registered later (the last one wins) turns everything on.
        int runs = 0;
        // The counting provider makes the click count 1 and the Ctrl shortcut, when the row has
        // one, count 2.
        window->featureHost().provide(row.command, [&runs] { ++runs; });
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->toolTip().contains(u(kNotYet)));
        EXPECT_TRUE(button->toolTip().startsWith(u(row.caption)));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(runs, 1);
        if (row.key) {
            key(*row.key, Qt::ControlModifier);
            EXPECT_EQ(runs, 2);
        }
        window->featureHost().provide(row.command, {});
    }
}

// The same strip with commands that no feature provides.
TEST_F(ChromeTest, ToolbarWithoutProvidersShowsEveryCommandDisabled) {
    int quick = 0;
    std::vector<FeatureCommand> ran;
    // Built on its own, outside the window: one callback answers false for every command and the
    // other records and refuses any run. The third callback counts presses of the quick button.
    ToolBarStrip strip(ChromeCommands{[](FeatureCommand) { return false; },
                                      [&](FeatureCommand c) {
                                          ran.push_back(c);
                                          return false;
                                      }},
                       [&] { ++quick; });
    // Only 快捷 is enabled, because it calls its own callback rather than a feature command.
    const std::pair<const char*, bool> expected[] = {{"搜索", false}, {"替换", false}, {"组合", false}, {"批量", false},
                                                     {"分析", false}, {"文件", false}, {"运行", false}, {"快捷", true}};
    for (const auto& [caption, enabled] : expected) {
        SCOPED_TRACE(caption);
        QToolButton* button = strip.button(u(caption));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), enabled);
        EXPECT_EQ(button->toolTip().contains(u(kNotYet)), !enabled);
        // Every button is clicked, disabled or not; the checks after the loop show that only the
        // quick button did anything.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(ran.empty()) << "a disabled button runs nothing";
    EXPECT_EQ(quick, 1);
}

TEST_F(ChromeTest, ButtonsThatOpenWindowsOfTheMainWindow) {
    struct Row {
        const char* place;
        const char* caption;
        std::function<bool()> opened;
    };
    const Row rows[] = {
        {"top", "设置", [&] { return shown<SettingsWindow>(); }},
        {"top", "关于", [&] { return shown<AboutWindow>(); }},
        {"left", "关于", [&] { return shown<AboutWindow>(); }},
        {"top", "知识库", [&] { return shown<KnowledgeWindow>(); }},
        {"left", "帮助", [&] { return shown<KnowledgeWindow>(); }},
        {"tool", "快捷", [&] { return shown<QuickFunctionPanel>(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.place) + " " + row.caption);
        // Hides every other top-level widget, dialog and the quick panel, so opened() starts false
        // and each click has to show its window anew.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get()) w->hide();
        for (QWidget* w : window->findChildren<QDialog*>()) w->hide();
        window->findChild<QuickFunctionPanel*>()->hide();
        QToolButton* button = std::string(row.place) == "top"    ? topButton(row.caption)
                              : std::string(row.place) == "tool" ? toolButton(row.caption)
                                                                 : leftButton(row.caption);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        EXPECT_FALSE(row.opened());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(row.opened());
    }
    // The knowledge window lists UserData/Wiki and shows the first text.
    KnowledgeWindow* knowledge = window->findChild<KnowledgeWindow*>();
    ASSERT_NE(knowledge, nullptr);
    ASSERT_EQ(knowledge->list().count(), 1);
    EXPECT_EQ(knowledge->reader().toPlainText(), u("第一篇的内容"));
    // The about window names the data folder in use.
    EXPECT_TRUE(AboutWindow::text().contains(QString::fromStdString((home / "UserData").string())));
}

// The about window lists what the program links, each with the version the
// library reports; the expectations come from the headers built against.
TEST_F(ChromeTest, AboutWindowNamesTheLinkedLibraries) {
    const QString text = AboutWindow::text();
    // The version macros are joined to the names by literal concatenation, so the expected
    // versions are those of the headers compiled against; the two leading spaces match the
    // indented list lines.
    for (const char* line : {"  SQLite " SQLITE_VERSION, "  zlib " ZLIB_VERSION, "  ICU " U_ICU_VERSION,
                             "  cmark-gfm " CMARK_GFM_VERSION_STRING, "  Qt " QT_VERSION_STR})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    // For these libraries only the name followed by a space is checked, not a version.
    for (const char* name : {"QScintilla", "PCRE2", "minizip", "pugixml", "OpenCC"})
        EXPECT_TRUE(text.contains(QStringLiteral("  %1 ").arg(QLatin1String(name)))) << name;
    EXPECT_FALSE(text.contains(QStringLiteral("Boost")));
    // Every version the window reports must be non-empty and begin with a digit.
    for (const auto& [name, version] : AboutWindow::linkedLibraries())
        EXPECT_TRUE(!version.isEmpty() && version.front().isDigit()) << name.toStdString();
}

TEST_F(ChromeTest, KeysThatOpenWindowsOfTheMainWindow) {
    // Ctrl+Shift+E opens settings and Ctrl+Shift+A the extension library; both must be windows of
    // the main window for shown() to see them.
    key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shown<SettingsWindow>());
    key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shown<ExtensionLibraryWindow>());
    // Last: the panel is a popup and takes the keyboard while open.
    key(Qt::Key_8, Qt::ControlModifier);
    EXPECT_TRUE(shown<QuickFunctionPanel>());
}

TEST_F(ChromeTest, ToolButtonAndStartTsOpenAndCloseTheToolbar) {
    ToolBarStrip& strip = window->toolBarStrip();
    QToolButton* tool = topButton("工具");
    // "[习惯_初始展开工具栏]" is T by default.
    ASSERT_TRUE(strip.expanded());
    EXPECT_TRUE(tool->isChecked());
    // A click on the checked 工具 button collapses the strip, hides it and unchecks the button; the
    // start binding below reverses all three.
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_FALSE(strip.expanded());
    EXPECT_FALSE(strip.isVisible());
    EXPECT_FALSE(tool->isChecked());
    WindowCommands commands(*window);
    EXPECT_TRUE(commands.bindings().start(StartTarget::Toolbar, false));
    EXPECT_TRUE(strip.expanded());
    EXPECT_TRUE(strip.isVisible());
    EXPECT_TRUE(tool->isChecked());
    // start:wiki opens the knowledge window; start:zerva answers whether the archive exists.
    EXPECT_TRUE(commands.bindings().start(StartTarget::Knowledge, false));
    EXPECT_TRUE(shown<KnowledgeWindow>());
    // The archive start answers true only when an archive feature is installed, so it must match
    // provides().
    EXPECT_EQ(commands.bindings().start(StartTarget::Archive, false), window->provides(FeatureCommand::Archive));
}

TEST_F(ChromeTest, ToolbarStylesOfSettingKey53) {
    struct StyleRow {
        int setting;
        int style;
        Qt::ToolButtonStyle buttons;
        bool raised;
    };
    // Settings 1 to 3 map to the style of the same number; 0 and 7, outside that range, fall back
    // to style 1, text-only and raised. Style 3 is the only one without autoRaise.
    const StyleRow rows[] = {{1, 1, Qt::ToolButtonTextOnly, true},
                             {2, 2, Qt::ToolButtonIconOnly, true},
                             {3, 3, Qt::ToolButtonIconOnly, false},
                             {0, 1, Qt::ToolButtonTextOnly, true},
                             {7, 1, Qt::ToolButtonTextOnly, true}};
    for (const StyleRow& row : rows) {
        SCOPED_TRACE(row.setting);
        settings.setInteger(SettingKey::ToolbarStyle, row.setting);
        // The new setting reaches the strip only through applyAppearance().
        window->applyAppearance();
        EXPECT_EQ(window->toolBarStrip().styleNumber(), row.style);
        QToolButton* search = toolButton("搜索");
        EXPECT_EQ(search->toolButtonStyle(), row.buttons);
        EXPECT_EQ(search->autoRaise(), row.raised);
        // Every style keeps an icon and the caption as the accessible name, even when only text is
        // drawn.
        EXPECT_FALSE(search->icon().isNull());
        EXPECT_EQ(search->accessibleName(), u("搜索"));
    }
}

TEST_F(ChromeTest, MainMenuButtonOpensTheLeftColumnAndEditingButtonsStepTime) {
    ASSERT_FALSE(window->leftColumnOpen());
    QTest::mouseClick(topButton("主菜单"), Qt::LeftButton);
    EXPECT_TRUE(window->leftColumnOpen());
    EXPECT_TRUE(leftButton("保存")->isVisible());
    QTest::mouseClick(topButton("主菜单"), Qt::LeftButton);
    EXPECT_FALSE(window->leftColumnOpen());

    window->document().newDocument();
    // "ab" goes in as two key clicks, so one step back leaves "a" and one step forward gives "ab"
    // again.
    QTest::keyClicks(&window->editorWidget(), u("ab"));
    QTest::mouseClick(topButton("时间后退"), Qt::LeftButton);
    EXPECT_EQ(text(), "a");
    QTest::mouseClick(topButton("时间前进"), Qt::LeftButton);
    EXPECT_EQ(text(), "ab");
}

TEST_F(ChromeTest, LeftColumnSavesAndAsksForFiles) {
    const fs::path file = home / "a.txt";
    ASSERT_TRUE(writeFileAtomic(file, "abc"));
    // Opened with the User origin. The typed "x" must reach both the editor text and the bytes on
    // disk after the left column's save.
    ASSERT_TRUE(window->document().open(file, 0, OpenOrigin::User));
    QTest::keyClicks(&window->editorWidget(), u("x"));
    ASSERT_FALSE(window->document().saved());
    QTest::mouseClick(leftButton("保存"), Qt::LeftButton);
    EXPECT_TRUE(window->document().saved());
    EXPECT_NE(std::string(window->editor().wholeTextUtf8()).find('x'), std::string::npos);
    std::string bytes;
    ASSERT_TRUE(readFile(file, bytes));
    EXPECT_NE(bytes.find('x'), std::string::npos);

    // 另存 and 打开 ask with a file dialog.
    for (const char* caption : {"另存", "打开"}) {
        SCOPED_TRACE(caption);
        bool dialogShown = false;
        // Queued before the click: the modal file dialog's own event loop runs this, which rejects
        // the dialog so the click returns. dialogShown records that a file dialog was actually up.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dialog->reject();
            }
        });
        QTest::mouseClick(leftButton(caption), Qt::LeftButton);
        EXPECT_TRUE(dialogShown);
    }
}

// The save mark follows the text: open, edit, undo back, save.
TEST_F(ChromeTest, SaveMarkFollowsTheSavePoint) {
    for (bool savePointMode : {true, false}) {
        SCOPED_TRACE(savePointMode ? "save-point mode" : "time-tree mode");
        settings.setFlag(SettingKey::SavePointMode, savePointMode);
        const fs::path file = home / "mark.txt";
        // The file is rewritten on each pass, since the first pass saves "texty"; both modes
        // therefore start from "text".
        ASSERT_TRUE(writeFileAtomic(file, "text"));
        // Opening the same file with each origin must leave it saved and not marked modified.
        for (OpenOrigin origin : {OpenOrigin::User, OpenOrigin::Command}) {
            ASSERT_TRUE(window->document().open(file, 0, origin));
            EXPECT_TRUE(window->document().saved());
            EXPECT_NE(window->document().icon(), DocumentIcon::Modified) << "a freshly opened file is not modified";
        }
        QTest::keyClicks(&window->editorWidget(), u("z"));
        EXPECT_FALSE(window->document().saved());
        EXPECT_EQ(window->document().icon(), DocumentIcon::Modified);
        // One backspace removes the typed "z", returning to the opened text "text".
        key(Qt::Key_Backspace, Qt::NoModifier);
        EXPECT_EQ(text(), "text");
        // The widget tells a change of its text after it has drawn it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->document().saved(); }, 5000)) << "back at the opened text";
        EXPECT_NE(window->document().icon(), DocumentIcon::Modified);
        QTest::keyClicks(&window->editorWidget(), u("y"));
        EXPECT_FALSE(window->document().saved());
        // The icon, like the saved flag, changes only once the widget reports its change, so it is
        // waited for too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->document().icon() == DocumentIcon::Modified; }, 5000));
        ASSERT_TRUE(window->document().save());
        EXPECT_EQ(window->document().icon(), DocumentIcon::Saved);
        EXPECT_TRUE(window->document().saved());
        // After a save the icon is Saved; a new document shows New.
        window->document().newDocument();
        EXPECT_EQ(window->document().icon(), DocumentIcon::New);
    }
}

TEST_F(ChromeTest, WindowFitsA1024By600Screen) {
    // Room for the window beside others too: the designed 900 px, and less.
    EXPECT_LE(window->minimumSizeHint().width(), 800);
    // processEvents lets the layout settle before sizes and bar rows are read.
    window->resize(1024, 600);
    QApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_LE(window->minimumSizeHint().height(), 600);
    EXPECT_EQ(window->width(), 1024);
    EXPECT_EQ(window->height(), 600);
    BottomBar& bar = window->bottomBar();
    EXPECT_GT(bar.rows(), 1) << "the bar takes more rows rather than widening the window";
    // The bar must wrap into more rows instead of running past the central widget's right edge.
    EXPECT_LE(bar.geometry().right(), window->centralWidget()->width());
    window->resize(1600, 800);
    QApplication::processEvents();
    // At 1600 x 800 the bar fits on a single row again.
    EXPECT_EQ(bar.rows(), 1);
}

// A tool window opens beside the main window, inside the screen, and the
// next time where the user left it.
TEST_F(ChromeTest, ToolWindowsOpenBesideTheMainWindowThenWhereTheUserLeftThem) {
    const QRect area = window->screen()->availableGeometry();
    // A 300 x 300 window at the top-left corner of the available area leaves room to its right for
    // the tool window.
    window->resize(300, 300);
    window->move(area.topLeft());
    QApplication::processEvents();
    ASSERT_TRUE(window->runCommand(FeatureCommand::FileOperations));
    QWidget* tool = nullptr;
    // The tool window is found as a visible top-level widget whose parent is the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window.get() && w->isVisible() && w->parentWidget() == window.get()) tool = w;
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(area.contains(tool->geometry())) << "inside the screen";
    // Checked only when the tool fits to the right. QRect right() is inclusive, hence the +1s:
    // with a frame right edge of 309 and a tool width of 400, area.right() must be at least 709.
    if (window->frameGeometry().right() + 1 + tool->width() <= area.right() + 1)
        EXPECT_GE(tool->x(), window->frameGeometry().right() + 1) << "beside, not over, the main window";
    const QString title = tool->windowTitle();
    const QPoint left = area.topLeft() + QPoint(40, 30);
    tool->move(left);
    tool->close();
    QApplication::processEvents();
    ASSERT_TRUE(window->runCommand(FeatureCommand::FileOperations));
    QWidget* again = nullptr;
    // Looked up again by title, since the reopened tool may be a different widget; its position
    // must be where it was left.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) again = w;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pos(), left);
}

TEST_F(ChromeTest, UnboundBuiltinsAreGreyedInTheExtensionLibrary) {
    window->openExtensionLibrary();
    auto* tree = window->findChild<ExtensionLibraryWindow*>()->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    int greyed = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        const int id = item->data(0, Qt::UserRole).toInt();
        // Only ids 1001 to 1019 are checked; items carry their id under Qt::UserRole.
        if (id < 1001 || id > 1019) continue;
        const bool bound = window->extensions().isBound(id);
        EXPECT_EQ(item->toolTip(0).contains(u(kNotYet)), !bound) << id;
        greyed += bound ? 0 : 1;
    }
    // 1001 (定时保存) is bound by the main window itself.
    EXPECT_TRUE(window->extensions().isBound(1001));
    // At least one builtin in that range is unbound, so greying is actually exercised.
    EXPECT_GT(greyed, 0);
}

TEST_F(ChromeTest, AFileDroppedOnTheTopBarOrTheToolbarIsOpened) {
    // A type the editor's own drop would only insert the name of.
    const fs::path file = home / "dropped.xyz";
    ASSERT_TRUE(writeFileAtomic(file, "dropped text"));
    for (QWidget* target : {static_cast<QWidget*>(&window->topBar()), static_cast<QWidget*>(&window->toolBarStrip())}) {
        SCOPED_TRACE(target->objectName().toStdString());
        // A new document each round, so the text and path checks prove that this drop opened the
        // file.
        ASSERT_TRUE(window->document().newDocument());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // The drag-enter must be accepted, or a real drag would never deliver the drop.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Dropping on the bar opens the file: the editor holds its text and the document takes its
        // path.
        EXPECT_EQ(text(), "dropped text");
        EXPECT_EQ(window->document().path(), file);
    }
}

TEST(QtTranslations, ChineseOrUnsetLocalesLoadQtsChinese) {
    // zh_SG maps to the simplified translation and zh_HK to the traditional one. "C", an unset
    // locale, also gets the simplified translation, while other locales give an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "qtbase_zh_CN"},
        {"zh_SG", "qtbase_zh_CN"},
        {"zh_TW", "qtbase_zh_TW"},
        {"zh_HK", "qtbase_zh_TW"},
        {"C", "qtbase_zh_CN"},
        {"en_US", ""},
        {"de_DE", ""},
    };
    for (const auto& [locale, name] : cases) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(qtTranslationName(QLocale(QString::fromLatin1(locale))), QString::fromLatin1(name));
    }
}

}  // namespace
}  // namespace qm
