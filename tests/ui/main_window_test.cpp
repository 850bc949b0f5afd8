/*
 * Tests the main window end to end with real key presses on its editor widget. It covers time-tree
 * snapshots and the widget's own undo, control keys and the configurable shortcut table, the
 * bottom bar's line-break list and statistics line, the warning bar, saving options, and the
 * search, replace and encoding dialogs. Each test gets a fresh window over default settings in its
 * own data folder. Save-point mode is off, so edits go into the time tree unless a test turns it
 * on; settings changed during a test act at once in the running window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/ScanWait.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/BottomBar.h"
#include "ui/DocumentWarningBar.h"
#include "ui/EditorKeyMap.h"
#include "ui/MainWindow.h"
#include "ui/RegexWizardWindow.h"
#include "ui/ReplaceWindow.h"
#include "ui/SettingsWindow.h"

namespace qm {
namespace {

using test::application;

class MainWindowTest : public ::testing::Test {
protected:
    // With save-point mode off, edits land in the time tree, which Alt+Left and Alt+Right walk
    // through.
    MainWindowTest() {
        settings.setFlag(SettingKey::SavePointMode, false);
        window.timeTree().resize(10);
        window.show();
    }
    // Keys are sent to the editor widget, so they pass through the window's key handling as real
    // typing would.
    void type(const char* text) { QTest::keyClicks(&window.editorWidget(), QString::fromUtf8(text)); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&window.editorWidget(), k, mods);
    }
    std::string text() { return std::string(window.editor().wholeTextUtf8()); }

    QApplication& app = application();
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
};

TEST_F(MainWindowTest, TypingRecordsSnapshotsThatAltLeftAndRightStepThrough) {
    window.document().newDocument();
    type("ab");
    EXPECT_EQ(text(), "ab");
    EXPECT_FALSE(window.document().saved());
    // There is one snapshot per typed character, so one step back from "ab" gives "a".
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(text(), "a");
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(text(), "ab");
    // Paused: the widget's own history instead of the tree.
    window.timeTree().setPaused(true);
    type("c");
    // With the tree paused, Alt+Left falls back to the widget's history and takes back only the
    // "c".
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(text(), "ab");
}

TEST_F(MainWindowTest, SavePointModeUsesTheWidgetsUndo) {
    settings.setFlag(SettingKey::SavePointMode, true);
    window.document().newDocument();
    type("xy");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "x") << "the widget's own undo takes back the last typed character";
    EXPECT_EQ(window.timeTree().position(), 0) << "no snapshots in save-point mode";
}

TEST_F(MainWindowTest, ControlKeys) {
    window.document().newDocument();
    type("hello");
    // Ctrl+A selects the five typed bytes, 0 to 5.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.editor().selectionStartPos(), 0);
    EXPECT_EQ(window.editor().selectionEndPos(), 5);

    // Ctrl+E copies the whole text, and Ctrl+R then replaces the whole text with the clipboard.
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    QApplication::clipboard()->setText(QString::fromUtf8("剪贴板"));
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(text(), "剪贴板");

    // Alt+D moves the whole selection one character to the right.
    window.editor().selectChars(0, 1);
    key(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(window.editor().selectionStartChar(), 1);
    EXPECT_EQ(window.editor().selectionEndChar(), 2);
    // Alt+A moves the selection back to the left.
    key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(window.editor().selectionStartChar(), 0);
}

TEST_F(MainWindowTest, ConfigurableShortcutsFollowTheTable) {
    EditorKey command;
    QKeyEvent ctrlShiftE(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(EditorKeyMap::commandFor(ctrlShiftE, settings, command));
    EXPECT_EQ(command, EditorKey::OpenSettings);
    QKeyEvent shiftF1(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(EditorKeyMap::commandFor(shiftF1, settings, command));
    EXPECT_EQ(command, EditorKey::EncodingToUtf8);

    ShortcutTable table = settings.shortcuts();
    // Switches OpenSettings off and puts EncodingToAnsi on Shift+F4, in a copied table that takes
    // effect only once setShortcuts stores it.
    table.set(ShortcutTable::OpenSettings, false, 69);
    table.set(ShortcutTable::EncodingToAnsi, true, 115);  // F4
    settings.setShortcuts(table);
    EXPECT_FALSE(EditorKeyMap::commandFor(ctrlShiftE, settings, command)) << "switched off";
    QKeyEvent shiftF4(QEvent::KeyPress, Qt::Key_F4, Qt::ShiftModifier);
    ASSERT_TRUE(EditorKeyMap::commandFor(shiftF4, settings, command));
    EXPECT_EQ(command, EditorKey::EncodingToAnsi);
    QKeyEvent ctrlShiftF4(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(EditorKeyMap::commandFor(ctrlShiftF4, settings, command)) << "encoding keys take Shift alone";
}

TEST_F(MainWindowTest, CtrlShiftEOpensTheSettingsWindow) {
    key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    auto* settingsWindow = window.findChild<SettingsWindow*>();
    ASSERT_NE(settingsWindow, nullptr);
    EXPECT_TRUE(settingsWindow->isVisible());
    settingsWindow->reject();
}

TEST_F(MainWindowTest, LineBreakListConvertsEveryLineEnd) {
    window.document().newDocument();
    window.editor().setTextUtf8("a\r\nb\r\nc");
    // The bottom bar's second combo box is the line-break list: index 0 is CRLF, 1 is \n and 2 is
    // \r, as the next test's cases confirm.
    auto* list = window.bottomBar().findChildren<QComboBox*>().at(1);
    ASSERT_EQ(list->itemText(1), QString::fromUtf8("Unix (\\n)"));
    // activated converts every existing line end to the chosen kind.
    list->activated(1);
    EXPECT_EQ(text(), "a\nb\nc");
    list->activated(2);
    EXPECT_EQ(text(), "a\rb\rc");
    type("\r");
    EXPECT_EQ(window.editor().lineBreakKind(), LineBreakKind::Mac) << "new lines follow the chosen kind";
}

// The list shows the kind an opened file has (the first of a mix) and the
// label beside it says "混合" for a mix.
TEST_F(MainWindowTest, TheBottomBarShowsAFilesOwnLineBreaks) {
    struct Case {
        const char* bytes;
        int index;
        bool mixed;
    };
    // The last case starts with \n, so the list shows Unix and the mix label appears.
    const Case cases[] = {{"a\nb\n", 1, false}, {"a\r\nb", 0, false}, {"a\rb", 2, false}, {"a\nb\r\nc", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const auto file = home.path() / "breaks.txt";
        ASSERT_TRUE(writeFileAtomic(file, c.bytes));
        ASSERT_TRUE(window.document().open(file, 0, OpenOrigin::User));
        EXPECT_EQ(window.bottomBar().findChildren<QComboBox*>().at(1)->currentIndex(), c.index);
        bool saysMixed = false;
        for (const QLabel* label : window.bottomBar().findChildren<QLabel*>())
            saysMixed = saysMixed || label->text() == QString::fromUtf8("混合");
        EXPECT_EQ(saysMixed, c.mixed);
    }
}

TEST_F(MainWindowTest, EncodingShortcutsAndStatisticsLine) {
    window.document().newDocument();
    // Shift+F1, Shift+F3 and Shift+F2 pick UTF-8, UTF-16LE and ANSI for saving.
    key(Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(window.document().saveEncoding(), TextEncoding::Utf8);
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(window.document().saveEncoding(), TextEncoding::Utf16Le);
    key(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(window.document().saveEncoding(), TextEncoding::Ansi);

    window.editor().setTextUtf8("中文ab\r\n第二行");
    window.editor().selectChars(0, 2);
    window.bottomBar().refreshStatistics();
    // For "中文ab\r\n第二行" with the first two characters selected: 4 + 2 + 3 = 9 characters, with
    // CRLF counted as two. The 14 bytes count two per Chinese character, as in the ANSI encoding
    // just chosen, and 4 of them are the selected 中文. The text has 2 lines, 1 of them selected.
    EXPECT_EQ(window.bottomBar().statisticsText(),
              QString::fromUtf8("字数(选中)：9(2) ， 字节数：14(4) ， 行数：2(1)"));
}

TEST_F(MainWindowTest, StatisticsLineNeverWidensTheWindow) {
    window.document().newDocument();
    window.show();
    QCoreApplication::processEvents();
    // Records the width before the line is shown, to bound what showing it adds.
    const int barBefore = window.bottomBar().minimumSizeHint().width();
    QCheckBox* statistics = nullptr;
    for (QCheckBox* box : window.bottomBar().findChildren<QCheckBox*>())
        if (box->text() == QString::fromUtf8("统计")) statistics = box;
    ASSERT_NE(statistics, nullptr);
    // Shown with a short text first, then with large numbers (the longest
    // line): the bar and the window keep their width, whatever the text.
    window.editor().setTextUtf8("x");
    statistics->setChecked(true);
    window.bottomBar().refreshStatistics();
    QCoreApplication::processEvents();
    const int barShown = window.bottomBar().minimumSizeHint().width();
    const int windowShown = window.minimumSizeHint().width();
    EXPECT_LE(barShown - barBefore, 24) << "showing the line costs a few layout gaps at most";
    // 200000 + 2 + 100000 = 300002 characters, the number the label must be wide enough to show
    // below.
    window.editor().setTextUtf8(std::string(200000, 'x') + "\r\n" + std::string(100000, 'y'));
    window.bottomBar().refreshStatistics();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.bottomBar().statisticsText().isEmpty());
    // Long numbers leave the bar's and the window's minimum widths where the short text put them.
    EXPECT_EQ(window.bottomBar().minimumSizeHint().width(), barShown);
    EXPECT_EQ(window.minimumSizeHint().width(), windowShown);
    // On a 1024-pixel screen the line still shows a good part of itself,
    // the whole of it in its tooltip.
    window.resize(1000, 560);
    QCoreApplication::processEvents();
    auto* line = window.bottomBar().findChild<QLabel*>(QStringLiteral("statisticsLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(QString::fromUtf8("字数(选中)：300002")))
        << "wide enough to read";
    // The tooltip carries the whole statistics text, even when the label is cut.
    EXPECT_EQ(line->toolTip(), window.bottomBar().statisticsText());
    statistics->setChecked(false);
}

TEST_F(MainWindowTest, DroppedFileNamesShowTheHintWithItsLink) {
    window.document().newDocument();
    // A dropped name is inserted as text, together with a hint whose link swaps it for the bare
    // file name.
    window.dropFiles({"/tmp/some.bin"});
    EXPECT_EQ(text(), "/tmp/some.bin");
    QLabel* hint = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text().contains(QString::fromUtf8("重新选择为文件名称"))) hint = label;
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // Triggers the link by emitting its signal, as a click would.
    hint->linkActivated("#");
    EXPECT_EQ(text(), "some.bin");
}

TEST_F(MainWindowTest, SavingMakesTheConfiguredCopyAndRealTimeModeSavesTypedText) {
    const auto file = home.path() / "doc.txt";
    ASSERT_TRUE(writeFileAtomic(file, "x"));
    settings.setFlag(SettingKey::SaveCopies, true);
    ASSERT_TRUE(window.document().open(file, 0, OpenOrigin::User));
    // Ctrl+End puts the caret after "x", so the saved text is "xy".
    key(Qt::Key_End, Qt::ControlModifier);
    type("y");
    key(Qt::Key_S, Qt::ControlModifier);
    std::string copy;
    // The copy goes under the user data folder, in "副本", with a "副本_" prefix on its name.
    EXPECT_TRUE(readFile(DataRoot::userData() / "副本" / "副本_doc.txt", copy));
    EXPECT_EQ(copy, "xy");

    settings.setFlag(SettingKey::SavePointMode, true);
    // Real-time edit is switched on only after save-point mode, and it then saves the typed text
    // without Ctrl+S.
    settings.setFlag(SettingKey::RealTimeEdit, true);
    type("z");
    std::string saved;
    ASSERT_TRUE(readFile(file, saved));
    EXPECT_EQ(saved, "xyz") << "real-time edit saves each typed character";
}

// A file with a NUL opens read-only under a warning bar; "仍要编辑" lets the
// keys through. A file with bad bytes names its encoding and their count.
TEST_F(MainWindowTest, WarningBarForBinaryFilesAndBadBytes) {
    auto* bar = window.findChild<DocumentWarningBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());

    const std::filesystem::path binary = home / "image.png";
    // Sixteen bytes of a picture header that include NUL bytes, which is enough to count as
    // binary.
    ASSERT_TRUE(writeFileAtomic(binary, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    ASSERT_TRUE(window.document().open(binary, 0, OpenOrigin::User));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->editAnyway()->isVisible());
    const std::string before = text();
    type("x");
    EXPECT_EQ(text(), before) << "read-only";
    // "仍要编辑" lifts the read-only state and hides itself.
    QTest::mouseClick(bar->editAnyway(), Qt::LeftButton);
    EXPECT_FALSE(bar->editAnyway()->isVisible());
    type("x");
    EXPECT_NE(text(), before);

    const std::filesystem::path bad = home / "bad.txt";
    ASSERT_TRUE(writeFileAtomic(bad,
                                "\xEF\xBB\xBF"
                                "ok\xFF\xFE\xFD"));
    // Marks the typed change as saved, so opening the next file asks nothing.
    window.document().markSaved();  // no question about the typed "x"
    ASSERT_TRUE(window.document().open(bad, 0, OpenOrigin::User));
    EXPECT_TRUE(bar->isVisible());
    // After the UTF-8 BOM, "ok" is valid and the three bytes after it are not, hence the count of
    // 3.
    EXPECT_TRUE(bar->message()->text().contains(QString::fromUtf8("3 个字节不是有效的 UTF-8")))
        << bar->message()->text().toStdString();
    // Bad bytes bring no edit-anyway offer; that button is shown for the binary file.
    EXPECT_FALSE(bar->editAnyway()->isVisible());

    window.document().newDocument();
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(MainWindowTest, SearchFeatureOpensItsWindowsFromTheChromeAndTheLibrary) {
    auto toolWindow = [&](const QString& title) -> QWidget* {
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->isWindow() && w->windowTitle() == title) return w;
        return nullptr;
    };
    window.document().newDocument();
    type("abc");
    ASSERT_TRUE(window.provides(FeatureCommand::Search));
    key(Qt::Key_F, Qt::ControlModifier);
    QWidget* search = toolWindow(QString::fromUtf8("搜索文本"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    window.runCommand(FeatureCommand::Search);  // the toolbar button closes an open window
    EXPECT_FALSE(search->isVisible());

    EXPECT_TRUE(window.extensions().isBound(1007));
    EXPECT_TRUE(window.extensions().isBound(1014));
    window.extensions().run(1014);
    ASSERT_NE(toolWindow(QString::fromUtf8("正则提取窗口")), nullptr);
    // Selects the "b", so the wizard's export replaces it.
    window.editor().selectRange(1, 2);
    // Extension 1007 opens the regex wizard, just as 1014 opened the extraction window above.
    window.extensions().run(1007);
    auto* wizard = qobject_cast<RegexWizardWindow*>(toolWindow(QString::fromUtf8("正则表达式向导")));
    ASSERT_NE(wizard, nullptr);
    wizard->setResult(QString::fromUtf8("[\\u4e00-\\u9fa5]+"));
    wizard->exportResult();  // into the editor's selection
    EXPECT_EQ(text(), "a[\\u4e00-\\u9fa5]+c");
}

TEST_F(MainWindowTest, ReplaceAllIsOneTimeStepBack) {
    auto toolWindow = [&](const QString& title) -> QWidget* {
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->isWindow() && w->windowTitle() == title) return w;
        return nullptr;
    };
    window.document().newDocument();
    type("a1 b2 c3");
    const std::string before = text();
    key(Qt::Key_H, Qt::ControlModifier);
    auto* replace = qobject_cast<ReplaceWindow*>(toolWindow(QString::fromUtf8("替换")));
    ASSERT_NE(replace, nullptr);
    EXPECT_TRUE(replace->isVisible());
    replace->findBox()->setText(QStringLiteral("[0-9]"));
    replace->replacementBox()->setText(QStringLiteral("#"));
    replace->regexBox()->setChecked(true);
    replace->start();
    // Waits for the replace-all scan to finish before the text is checked.
    test::finishScan(replace->scan());
    // All three digits are replaced, and the next check shows this took a single time-tree step.
    EXPECT_EQ(text(), "a# b# c#");
    key(Qt::Key_Left, Qt::AltModifier);  // one time-tree step back
    EXPECT_EQ(text(), before);
    // The toolbar command closes the replace window, which is already open.
    window.runCommand(FeatureCommand::Replace);
    EXPECT_FALSE(replace->isVisible());
}

// After ANSI could not hold the text, "选择其他编码" offers UTF-8 first,
// not the encoding that just failed.
TEST_F(MainWindowTest, ChoosingAnotherEncodingAfterALossyAnsiSaveOffersUtf8First) {
    const std::filesystem::path file = home / "ansi.txt";
    ASSERT_TRUE(writeFileAtomic(file, "abc"));
    ASSERT_TRUE(window.document().open(file, 0, OpenOrigin::User));
    window.document().selectSaveEncoding(TextEncoding::Ansi);
    // The ANSI save cannot hold this text, so saving asks what to do.
    window.editor().setTextUtf8("abc\xF0\x9F\x98\x80");  // an emoji: no GBK code
    QString offered;
    QTimer answer;
    // Every 20 ms while save() blocks in its dialogs, the timer answers the modal dialog that is
    // up. It declines the first question with N, then records the encoding the input dialog offers
    // and cancels that dialog.
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* choice = qobject_cast<QInputDialog*>(modal)) {
            offered = choice->textValue();
            choice->reject();
        } else if (modal) {
            QTest::keyClick(modal, Qt::Key_N);  // 否：选择其他编码
        }
    });
    answer.start();
    // Returns only once the dialogs are closed, because the timer fires inside their event loops.
    window.document().save();
    answer.stop();
    EXPECT_EQ(offered, QStringLiteral("1.UTF-8"));
    std::string bytes;
    readFile(file, bytes);
    EXPECT_EQ(bytes, "abc") << "cancelled: the file is left as it was";
}

}  // namespace
}  // namespace qm
