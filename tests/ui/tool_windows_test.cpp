/*
 * Drives the editor's tool windows through a shown main window: the fixture loads UTF-8 text into
 * the editor, presses Ctrl plus a digit on the editor widget, finds the window that opened among
 * the main window's children, then checks what the window's actions write back into the document.
 * Each test builds its own data home, default settings and main window, and the fixture's
 * destructor closes every other top-level window. One test uses toolui::TextBox on its own to
 * check that text round-trips byte for byte.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "base/DataRoot.h"
#include "extensions/ExtensionLibrary.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/AnalysisWindow.h"
#include "ui/BatchWindow.h"
#include "ui/ColumnSelectorWindow.h"
#include "ui/ContextMenu.h"
#include "ui/LineCombinerWindow.h"
#include "ui/MainWindow.h"
#include "ui/TallyWindow.h"
#include "ui/ToolWindowSupport.h"

namespace qm {
namespace {

using test::application;

// Members are built in declaration order, so the application and the data home exist before the
// settings and the main window are constructed.
class ToolWindowsTest : public ::testing::Test {
protected:
    ToolWindowsTest() { window.show(); }
    // The destructor body runs before the members are destroyed, so report and result windows that
    // open as separate top-level windows are closed while the main window still exists.
    ~ToolWindowsTest() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window) w->close();
    }
    void load(std::string_view utf8) { window.editor().setTextUtf8(utf8); }
    std::string text() { return std::string(window.editor().wholeTextUtf8()); }
    // The tests use Ctrl+3, Ctrl+4 and Ctrl+5 to open the line combiner, batch and analysis
    // windows.
    void key(Qt::Key k) { QTest::keyClick(&window.editorWidget(), k, Qt::ControlModifier); }
    template <typename T>
    T* openWindow() {
        // A window that exists but is hidden counts as not open and yields nullptr. The last test
        // relies on closing a window only hiding it, because reopening gives back the same
        // pointer.
        auto* found = window.findChild<T*>();
        return found && found->isVisible() ? found : nullptr;
    }

    QApplication& app = application();
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window{settings};
};

// The tool windows' text boxes keep every character: what is set comes
// back byte for byte (lone CRs included) until the box is edited, and an
// edited box keeps U+00A0 and U+2028 as typed, its lines ending with CR LF.
TEST(ToolTextBox, KeepsEveryCharacter) {
    QApplication& app = application();
    (void)app;
    // Covers emoji and 𠀀 outside the BMP, NBSP, U+2028, CR LF, a lone CR and a lone LF. The third
    // string adds U+2029.
    const std::string unicodeText = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    const std::string gbkText = "青篁笺，中文abc\r\n";
    for (const std::string& t : {unicodeText, gbkText, std::string("\u2029 in a paragraph")}) {
        toolui::TextBox box(QStringLiteral("框"));
        box.setTextUtf8(t);
        EXPECT_EQ(box.textUtf8(), t);
    }
    // Once the box is typed into, "x\ry\n" comes back as "x\r\ny\r\n", while NBSP and U+2028 stay
    // as they are.
    toolui::TextBox box(QStringLiteral("框"));
    box.setTextUtf8(unicodeText);
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, QStringLiteral("z"));
    EXPECT_EQ(box.textUtf8(), "a😀한𠀀é\u00a0\u2028中\r\nx\r\ny\r\nz");
}

// The whole selection becomes the template. With a count of 3, the output has three lines joined
// by CR LF and no trailing line end. Insert replaces the selection, which here is the whole
// document.
TEST_F(ToolWindowsTest, CtrlFourGeneratesFromTheSelectionAndInserts) {
    load("第◤◢章𠀀");
    window.editor().selectAll();
    key(Qt::Key_4);
    BatchWindow* batch = openWindow<BatchWindow>();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->templateBox().textUtf8(), "第◤◢章𠀀");
    batch->countBox().setEditText(QStringLiteral("3"));
    batch->typeBox().setCurrentIndex(2);  // 汉字递增
    EXPECT_TRUE(batch->outputBox().textUtf8().empty()) << "live response is off";
    batch->generate();
    EXPECT_EQ(batch->outputBox().textUtf8(), "第一章𠀀\r\n第二章𠀀\r\n第三章𠀀");
    batch->insert();
    EXPECT_EQ(text(), "第一章𠀀\r\n第二章𠀀\r\n第三章𠀀");

    // Merged in front of each line of a 2-line document.
    load("a\r\nb");
    // With merging at line starts, generated line n goes in front of document line n. The third
    // generated line has no document line to join, so it stands alone.
    batch->mergeBox().setChecked(true);
    batch->findChild<QRadioButton*>(QStringLiteral("每行首"))->setChecked(true);
    batch->insert();
    EXPECT_EQ(text(), "第一章𠀀a\r\n第二章𠀀b\r\n第三章𠀀");
}

TEST_F(ToolWindowsTest, BatchLiveResponseFollowsTheSizeRule) {
    load("");
    key(Qt::Key_4);
    BatchWindow* batch = openWindow<BatchWindow>();
    ASSERT_NE(batch, nullptr);
    // 10000 bytes times 40 is too large for live response, so the title warns and the output stays
    // empty. With a count of 2 the output is 2 × 10000 plus one CR LF, which is 20002 bytes.
    batch->templateBox().setTextUtf8(std::string(10000, 'x'));
    batch->countBox().setEditText(QStringLiteral("40"));
    batch->setLiveResponse(true);
    EXPECT_EQ(batch->windowTitle(), QStringLiteral("批量化  (内容过长，请点击批量化按钮完成操作)"));
    EXPECT_TRUE(batch->outputBox().textUtf8().empty());
    batch->countBox().setEditText(QStringLiteral("2"));
    EXPECT_EQ(batch->windowTitle(), QStringLiteral("批量化"));
    EXPECT_EQ(batch->outputBox().textUtf8().size(), 20002u);
    // Ctrl+Q in the template box puts the placeholder at the cursor.
    batch->templateBox().setTextUtf8("n=");
    batch->templateBox().moveCursor(QTextCursor::End);
    // Live response is still on, so inserting the placeholder regenerates the output at once with
    // the count of 2.
    QTest::keyClick(&batch->templateBox(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(batch->templateBox().textUtf8(), "n=◤◢");
    EXPECT_EQ(batch->outputBox().textUtf8(), "n=1\r\nn=2");
}

TEST_F(ToolWindowsTest, CtrlThreeSortsAndExportsOverTheDocument) {
    load("中\r\n阿\r\n한\r\n𠀀");
    key(Qt::Key_3);
    LineCombinerWindow* combiner = openWindow<LineCombinerWindow>();
    ASSERT_NE(combiner, nullptr);
    // With overwrite checked, exporting the sort page replaces the document with the sorted lines.
    combiner->sortInput().setTextUtf8(text());
    combiner->sortLines().setChecked(true);
    combiner->overwrite(LineCombinerWindow::Sort).setChecked(true);
    combiner->exportPage(LineCombinerWindow::Sort);
    const std::string sorted = text();
    // Scripts in the root order (Hangul before Han), Han in pinyin order.
    EXPECT_TRUE(sorted.starts_with("한\r\n阿\r\n中")) << sorted;
    EXPECT_NE(sorted.find("𠀀"), std::string::npos);

    // A large text sorts in the background; the pages wait, the window answers.
    std::string big;
    // Builds 40000 lines from "40000行" down to "1行", joined by CR LF. The input must reach
    // kBackgroundSortBytes so that the sort leaves the window thread.
    for (int i = 0; i < 40000; ++i) big += (i ? "\r\n" : "") + std::to_string(40000 - i) + "行";
    ASSERT_GE(big.size(), LineCombinerWindow::kBackgroundSortBytes);
    combiner->sortInput().setTextUtf8(big);
    QSignalSpy done(combiner, &LineCombinerWindow::pageDone);
    // run returns while the sort is still going: the window reports busy and the pages are
    // disabled until pageDone arrives, which may take up to 30 s. The preview must then match
    // LineCombiner::sortLines on the same input.
    combiner->run(LineCombinerWindow::Sort);
    EXPECT_TRUE(combiner->busy());
    EXPECT_FALSE(combiner->pages().isEnabled());
    ASSERT_TRUE(done.wait(30000));
    EXPECT_FALSE(combiner->busy());
    EXPECT_TRUE(combiner->pages().isEnabled());
    EXPECT_EQ(combiner->preview(LineCombinerWindow::Sort).textUtf8(), LineCombiner::sortLines(big));

    // Cut by separator, right part, inserted in place of the selection.
    load("a=𠀀\r\nb\r\nc=한");
    // Part index 1 takes the text to the right of "=". The line "b" has no separator and drops
    // out, and the export replaces the whole selection.
    window.editor().selectAll();
    combiner->cutInput().setTextUtf8(text());
    combiner->cutSeparator().setText(QStringLiteral("="));
    combiner->cutPart().setCurrentIndex(1);
    combiner->exportPage(LineCombinerWindow::Cut);
    EXPECT_EQ(text(), "𠀀\r\n한");
}

TEST_F(ToolWindowsTest, CtrlFiveChecksSequencesAndMeasuresTheSelection) {
    load("1\r\n2\r\n3\r\n5\r\n6");
    key(Qt::Key_5);
    AnalysisWindow* analysis = openWindow<AnalysisWindow>();
    ASSERT_NE(analysis, nullptr);
    analysis->analyse();
    SequenceResultWindow* result = analysis->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->rangeBox().text(), QStringLiteral("1 ~ 6"));
    EXPECT_EQ(result->missingBox().textUtf8(), "4");
    EXPECT_EQ(result->missingCount().text(), QStringLiteral("1"));
    EXPECT_EQ(result->table().rowCount(), 5);
    EXPECT_EQ(result->table().item(3, 2)->text(), QStringLiteral("5"));
    EXPECT_TRUE(result->table().item(3, 3)->text().isEmpty());

    // "追加" adds the rows of the next run; the range and gaps cover them all.
    load("9\r\n10");
    // Appending 9 and 10 grows the table from 5 to 7 rows and widens the range to 10. The gaps are
    // then listed from high to low: 8, 7, 4.
    analysis->appendBox().setChecked(true);
    analysis->analyse();
    EXPECT_EQ(result->table().rowCount(), 7);
    EXPECT_EQ(result->rangeBox().text(), QStringLiteral("1 ~ 10"));
    EXPECT_EQ(result->missingBox().textUtf8(), "8\r\n7\r\n4");
    EXPECT_EQ(result->missingCount().text(), QStringLiteral("3"));

    // The statistics page runs at once for a small text.
    load("a b\t中");
    analysis->showStatisticsPage();
    EXPECT_EQ(analysis->totalLabel().text(), QStringLiteral("5"));
    EXPECT_EQ(analysis->visibleLabel().text(), QStringLiteral("4"));
    EXPECT_EQ(analysis->sizeLabel(1, 2).text(), QStringLiteral("10(字节)"));
    // An empty selection measures the empty text.
    analysis->selectionOnly().setChecked(true);
    // With selection-only checked, an empty range at 0 measures "" instead of the document. Rows 1
    // and 2 still report 3 and 2 bytes for that empty text.
    window.editor().selectRange(0, 0);
    analysis->runStatistics();
    EXPECT_EQ(analysis->totalLabel().text(), QStringLiteral("0"));
    EXPECT_EQ(analysis->sizeLabel(0, 2).text(), QStringLiteral("0(字节)"));
    EXPECT_EQ(analysis->sizeLabel(1, 2).text(), QStringLiteral("3(字节)"));
    EXPECT_EQ(analysis->sizeLabel(2, 2).text(), QStringLiteral("2(字节)"));

    // ZIP sizes come from a worker; the window stays usable meanwhile.
    analysis->selectionOnly().setChecked(false);
    load(std::string(5000, 'z') + "𠀀");
    QSignalSpy shown(analysis, &AnalysisWindow::statisticsShown);
    // The signal may already have fired before the check, so a recorded count is accepted before
    // waiting up to 10 s. The labels must equal TextStatistics::zipSizes on the same text, and the
    // box is enabled again once nothing is pending.
    analysis->zipBox().setChecked(true);
    ASSERT_TRUE(shown.count() > 0 || shown.wait(10000));
    const TextSizes zipped = TextStatistics::zipSizes(text());
    EXPECT_EQ(analysis->sizeLabel(1, 2).text(), QString::number(zipped.utf8) + QStringLiteral("(字节)"));
    EXPECT_EQ(analysis->sizeLabel(2, 2).text(), QString::number(zipped.unicode) + QStringLiteral("(字节)"));
    EXPECT_FALSE(analysis->zipPending());
    EXPECT_TRUE(analysis->zipBox().isEnabled());
}

TEST_F(ToolWindowsTest, TallyCountsSavesAndReports) {
    load("苹果梨苹果");
    key(Qt::Key_5);
    AnalysisWindow* analysis = openWindow<AnalysisWindow>();
    ASSERT_NE(analysis, nullptr);
    // In "苹果梨苹果", "梨" occurs once and "苹果" twice, so both strings are found and the total is 3.
    // Sorting by count puts "苹果" first.
    TallyWindow* tally = analysis->openTally();
    tally->stringsBox().setTextUtf8("梨\r\n苹果");
    tally->count();
    EXPECT_EQ(tally->countsBox().textUtf8(), "1\r\n2");
    EXPECT_EQ(tally->foundLabel().text(), QStringLiteral("2个存在"));
    EXPECT_EQ(tally->totalLabel().text(), QStringLiteral("总数3"));
    tally->sortByCount();
    EXPECT_EQ(tally->stringsBox().textUtf8(), "苹果\r\n梨");

    // A typed name, then "[保存当前]": the table file exists and is listed.
    tally->tableBox().setEditText(QStringLiteral("水果"));
    // Choosing "[保存当前]" after typing a name writes 水果.txt under the user data folder, lists the
    // name, and opens a report window titled 结果.
    tally->chooseTable(QStringLiteral("[保存当前]"));
    EXPECT_TRUE(std::filesystem::exists(DataRoot::userData() / "常用批量统计表" / "水果.txt"));
    EXPECT_NE(tally->tableBox().findText(QStringLiteral("水果")), -1);
    QWidget* report = tally->report();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("结果"));
    EXPECT_EQ(
        report->findChild<toolui::TextBox*>()->textUtf8(),
        "批量统计字符出现次数：（水果)\r\n共有：2个字符出现过。 出现总数：3\r\n\r\n苹果\t\t次数:2\r\n梨\t\t次数:1");
}

TEST_F(ToolWindowsTest, BuiltinOpensTheColumnSelectorWhichFollowsTheMouse) {
    load("abcd\r\nefgh\r\nijkl");
    // Running extension 1017 must succeed and open the column selector.
    ASSERT_TRUE(window.extensions().run(1017));
    ColumnSelectorWindow* columns = openWindow<ColumnSelectorWindow>();
    ASSERT_NE(columns, nullptr);
    // In mode index 2 with 3 columns, releasing the mouse after selecting offsets 1 to 3 copies
    // columns 1 and 2 of every line, "bc", "fg" and "jk", into the side editor. Exporting writes
    // the side lines back into those columns, and "1𠀀" takes the place of "bc".
    columns->modeBox().setCurrentIndex(2);  // 列选择
    columns->columnCountBox().setEditText(QStringLiteral("3"));
    window.editor().selectRange(1, 3);
    QTest::mouseRelease(window.editorWidget().viewport(), Qt::LeftButton);
    EXPECT_EQ(columns->sideEditor().textUtf8(), "bc\r\nfg\r\njk");
    columns->sideEditor().setTextUtf8("1𠀀\r\n22\r\n33");
    window.editor().selectRange(1, 3);
    columns->exportColumn();
    EXPECT_EQ(text(), "a1𠀀d\r\ne22h\r\ni33l");

    // "&B 高级文本选择工具" of the editor's context menu opens the same window.
    columns->close();
    auto* menu = window.findChild<ContextMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->hooks().openAdvancedSelection);
    // The context menu's hook must show the same, previously closed instance again rather than a
    // new window.
    menu->hooks().openAdvancedSelection();
    EXPECT_EQ(openWindow<ColumnSelectorWindow>(), columns);
}

}  // namespace
}  // namespace qm
