// The search window, the wizard and the extraction window, real widgets
// offscreen over the real editor widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "editor/EditorSearchTarget.h"
#include "platform/ScintillaWidget.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "support/ScanWait.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/RegexExtractorWindow.h"
#include "ui/RegexWizardWindow.h"
#include "ui/ReplaceWindow.h"
#include "ui/SearchWindow.h"

using namespace qm;

namespace {

using test::application;

// Stands in for the system clipboard by holding one UTF-8 string in memory. hasText is true only
// while that string is non-empty, and utf8 lets a test read back exactly what a window copied.
class RecordingClipboard : public ClipboardPort {
public:
    bool hasText() override { return !text_.empty(); }
    std::string text() override { return text_; }
    void setText(std::string_view utf8) override { text_ = std::string(utf8); }
    std::string contentAsPlainText() override { return text_; }
    std::string utf8() const { return text_; }

private:
    std::string text_;
};

// Finds a button by its accessible name rather than its caption and returns the first match, or
// null when no button has that name. Callers click the result directly, so a renamed button
// crashes the test instead of failing it.
QPushButton* buttonNamed(QWidget& window, const QString& name) {
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->accessibleName() == name) return b;
    return nullptr;
}

// Builds the three windows over one real editor widget. Members are initialised in declaration
// order, so the access object, search target, clipboard, prompt and wizard all exist before the
// search window that takes them.
class SearchWindowsTest : public ::testing::Test {
protected:
    SearchWindowsTest() { widget.resize(400, 300); }
    void load(std::string_view utf8) { widget.replaceAllUtf8(utf8, UndoMode::Reset); }
    // Returns the selected bytes. Positions are UTF-8 byte offsets, so selectRange(0, 3) on text
    // starting with "天" selects that one three-byte character.
    std::string selection() const {
        return std::string(widget.rangeUtf8(widget.selectionStartPos(), widget.selectionEndPos()));
    }
    // Wraps the wizard as the callback the windows take for their wizard button. Each call reopens
    // this fixture's wizard with the export function the caller passes, and the wizard calls that
    // function with the finished expression.
    std::function<void(std::function<void(const QString&)>)> wizardOpener() {
        return [this](std::function<void(const QString&)> exportTo) { wizard.openFor(std::move(exportTo)); };
    }

    QApplication& app = application();  // before any widget
    test::TempDir dir;
    IniFile habits{dir / "Habit.ini"};
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    EditorSearchTarget target{access, settings};
    RecordingClipboard clipboard;
    ScriptedPrompt prompt;
    RegexWizardWindow wizard{dir / "ReUser.txt", prompt};
    SearchWindow window{target, habits, [] { return 0; }, clipboard, wizardOpener()};
};

}  // namespace

// Skips buttons inside a table view and line edits inside a combo box, because Qt creates those
// parts itself; every control the windows add must carry its caption as accessible name.
TEST_F(SearchWindowsTest, EveryControlHasItsCaptionAsAccessibleName) {
    for (QWidget* w : std::initializer_list<QWidget*>{&window, &wizard}) {
        for (auto* b : w->findChildren<QAbstractButton*>())
            if (!qobject_cast<QTableView*>(b->parent()))  // the table's own corner button
                EXPECT_FALSE(b->accessibleName().isEmpty())
                    << b->metaObject()->className() << " " << b->text().toStdString();
        for (auto* e : w->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(e->parent())) EXPECT_FALSE(e->accessibleName().isEmpty());
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("搜索文本"));
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("正则表达式向导"));
}

TEST_F(SearchWindowsTest, OpenSearchAndSearchAll) {
    // In UTF-8 "天" is three bytes and CR LF is two, so the three matches start at bytes 0, 15 and
    // 18. These are the numbers the last column shows and the header click copies, joined by CR
    // LF.
    load("天上\r\n人间 天天\r\n");
    widget.selectRange(0, 3);
    // Presenting the window seeds the pattern from the editor's selection and selects it in the
    // box.
    window.present();
    EXPECT_EQ(window.patternBox()->text(), QStringLiteral("天"));
    EXPECT_EQ(window.patternBox()->selectedText(), QStringLiteral("天"));
    buttonNamed(window, QStringLiteral("搜索"))->click();
    EXPECT_EQ(widget.selectionStartPos(), 0);
    buttonNamed(window, QStringLiteral("搜索全部"))->click();
    // Search-all runs as a scan, so the counter and the results model are read only after
    // finishScan drives it to the end.
    test::finishScan(window.scan());
    EXPECT_EQ(window.counter()->text(), QStringLiteral("共找到 3 个结果"));
    // Once there are results, the window is expected to be at least 400 high to make room for the
    // list.
    EXPECT_GE(window.height(), 400);
    auto& model = window.resultsModel();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("前后文"));
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("天上 人间 天天 "));
    EXPECT_EQ(model.index(2, 3).data().toString(), QStringLiteral("18"));
    // Choosing a row selects its match.
    window.resultList()->selectRow(1);
    EXPECT_EQ(widget.selectionStartPos(), 15);
    EXPECT_EQ(selection(), "天");
    // A header click copies its column.
    emit window.resultList()->horizontalHeader()->sectionClicked(3);
    EXPECT_EQ(clipboard.utf8(), "0\r\n15\r\n18");
}

TEST_F(SearchWindowsTest, SearchAllWithoutAMatchShowsZero) {
    load("abc");
    window.present();
    window.patternBox()->setText(QStringLiteral("xyz"));
    window.searchAll();
    test::finishScan(window.scan());
    EXPECT_EQ(window.counter()->text(), QStringLiteral("共找到 0 个结果"));
    EXPECT_EQ(window.resultsModel().rowCount(), 0);
}

TEST_F(SearchWindowsTest, RegexToggleEnablesTheWizardWhichExportsIntoThePattern) {
    load("第一章\r\n第二章");
    window.present();
    QPushButton* wizardButton = buttonNamed(window, QStringLiteral("正则表达式向导"));
    EXPECT_FALSE(wizardButton->isEnabled());
    // Finds the regex box by position as the second check box, so reordering the window's check
    // boxes breaks this line.
    window.findChildren<QCheckBox*>()[1]->setChecked(true);
    EXPECT_TRUE(wizardButton->isEnabled());
    wizardButton->click();
    wizard.setResult(QStringLiteral("第.章"));
    buttonNamed(wizard, QStringLiteral("<<导出"))->click();
    EXPECT_EQ(window.patternBox()->text(), QStringLiteral("第.章"));
    // Because "." stands for one character, "第.章" matches both headings: the first search selects
    // "第一章" and the second moves on to "第二章".
    window.search();
    window.search();
    EXPECT_EQ(selection(), "第二章");
}

TEST_F(SearchWindowsTest, WizardBuildsSavesAndEditsUserRows) {
    // An empty export function is enough here, because this test calls the wizard's methods
    // directly and never exports.
    wizard.openFor({});
    wizard.partBox()->setText(QStringLiteral("ab"));
    // The second combo box is the repeat count. "ab" repeated twice builds "(ab){2}", and saving
    // names the user row after the expression itself.
    auto* count = wizard.findChildren<QComboBox*>()[1];
    count->setCurrentText(QStringLiteral("2"));
    wizard.insertBuilt();
    EXPECT_EQ(wizard.result(), QStringLiteral("(ab){2}"));
    wizard.saveBuilt();
    ASSERT_EQ(wizard.userRows().size(), 1u);
    EXPECT_EQ(wizard.userRows()[0].name, "(ab){2}");

    // newUserRow asks twice, first for the name and then for the expression, so the answers are
    // queued in that order.
    prompt.answerInput(std::string("数字"));
    prompt.answerInput(std::string("\\d+"));
    wizard.newUserRow();
    ASSERT_EQ(wizard.userRows().size(), 2u);
    EXPECT_EQ(wizard.userRows()[1].name, "数字");
    // The delete asks for confirmation. Ok removes row 0, the saved "(ab){2}", leaving "数字" as the
    // only row written to ReUser.txt in ANSI.
    prompt.answerConfirm(ConfirmResult::Ok);
    wizard.deleteUserRow(0);
    ASSERT_EQ(wizard.userRows().size(), 1u);
    std::string bytes;
    ASSERT_TRUE(readFile(dir / "ReUser.txt", bytes));
    EXPECT_EQ(bytes, utf8ToAnsi("数字\r\n\\d+"));  // rewritten whole, no CR LF after the last line

    // "^排除" turns every "[" into "[^" and back.
    wizard.partBox()->setText(QStringLiteral("[a-z]"));
    // The exclude box is the first check box in the wizard.
    auto* exclude = wizard.findChildren<QCheckBox*>()[0];
    exclude->setChecked(true);
    EXPECT_EQ(wizard.partBox()->text(), QStringLiteral("[^a-z]"));
    exclude->setChecked(false);
    EXPECT_EQ(wizard.partBox()->text(), QStringLiteral("[a-z]"));
}

TEST_F(SearchWindowsTest, ExtractorListsEveryMatch) {
    // From "a+12 b-3 中文" the digit preset yields "+12" with its sign but "3" without the minus,
    // each match followed by CR LF.
    load("a+12 b-3 中文");
    RegexExtractorWindow extractor(access, clipboard, wizardOpener());
    // The extractor opens on the first preset. Setting the combo's text picks another preset, and
    // text that is not a preset is used as the expression itself, as the Unicode range below
    // shows.
    EXPECT_EQ(extractor.expressionBox()->currentText(), QStringLiteral("(预置)取所有网址（www开头）"));
    extractor.expressionBox()->setCurrentText(QStringLiteral("(预置)取所有数字"));
    extractor.analyse();
    test::finishScan(extractor.scan());
    EXPECT_EQ(extractor.resultText(), QStringLiteral("+12\r\n3\r\n"));
    extractor.expressionBox()->setCurrentText(QStringLiteral("[\\u4e00-\\u9fa5]+"));
    extractor.analyse();
    test::finishScan(extractor.scan());
    // copy puts the whole result text, trailing CR LF included, on the clipboard.
    extractor.copy();
    EXPECT_EQ(clipboard.utf8(), "中文\r\n");
}

TEST_F(SearchWindowsTest, ReplaceWindowPagesAndCaptions) {
    // The emoji sits between the two "ab", so the replacements must leave a four-byte character
    // intact.
    load("ab 😀 ab\r\nc");
    widget.selectRange(0, 2);
    ReplaceWindow replace(target, habits, prompt, dir / "常用替换表", wizardOpener());
    replace.present();
    EXPECT_EQ(replace.windowTitle(), QStringLiteral("替换"));
    EXPECT_EQ(replace.findBox()->text(), QStringLiteral("ab"));
    // Skips buttons owned by the tab widget or its tab bar, which Qt adds itself; every other
    // button needs an accessible name.
    for (auto* b : replace.findChildren<QAbstractButton*>())
        if (!qobject_cast<QTabWidget*>(b->parent()) &&
            b->parent()->metaObject()->className() != QStringLiteral("QTabBar"))
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->text().toStdString();

    QPushButton* start = nullptr;
    // Finds the start button by caption because the caption changes with the mode: "全部替换"
    // normally, "替换" while "逐个" is ticked.
    for (auto* b : replace.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("全部替换")) start = b;
    ASSERT_NE(start, nullptr);
    QCheckBox* oneByOne = nullptr;
    QCheckBox* fill = nullptr;
    QCheckBox* regex = replace.regexBox();
    EXPECT_EQ(regex->text(), QStringLiteral("不使用正则表达式"));
    for (auto* c : replace.findChildren<QCheckBox*>()) {
        if (c->text() == QStringLiteral("逐个")) oneByOne = c;
        if (c->text() == QStringLiteral("填充")) fill = c;
    }
    ASSERT_TRUE(oneByOne && fill && regex);
    oneByOne->setChecked(true);
    EXPECT_EQ(start->text(), QStringLiteral("替换"));
    fill->setChecked(true);  // clears "逐个"
    EXPECT_FALSE(oneByOne->isChecked());
    EXPECT_EQ(start->text(), QStringLiteral("全部替换"));
    fill->setChecked(false);
    // The regex box's caption follows its state and reads "使用正则表达式" when ticked.
    regex->setChecked(true);
    EXPECT_EQ(regex->text(), QStringLiteral("使用正则表达式"));

    replace.findBox()->setText(QStringLiteral("[a-b]+"));
    replace.replacementBox()->setText(QStringLiteral("€"));
    // With regex on, "[a-b]+" matches each "ab" whole, so both become "€" and the emoji between
    // them stays.
    start->click();
    test::finishScan(replace.scan());
    EXPECT_EQ(std::string(widget.textUtf8()), "€ 😀 €\r\nc");

    // Page 1 replaces a list of patterns. One replacement line serves every find line, so both "€"
    // and "c" become "x".
    replace.pages()->setCurrentIndex(1);
    replace.findListBox()->setPlainText(QStringLiteral("€\nc"));
    replace.replacementListBox()->setPlainText(QStringLiteral("x"));
    replace.startList();
    test::finishScan(replace.scan());
    EXPECT_EQ(std::string(widget.textUtf8()), "x 😀 x\r\nx");
    // Sets both the combo's edit text and the model's table name before saving; afterwards the
    // saved table is expected at index 3 of the list.
    replace.tableBox()->setEditText(QStringLiteral("t1"));
    replace.model().tableName = "t1";
    replace.chooseTable(QStringLiteral("[保存当前]"));
    EXPECT_TRUE(std::filesystem::exists(dir / "常用替换表" / "t1.txt"));
    EXPECT_EQ(replace.tableBox()->findText(QStringLiteral("t1")), 3);
}
