// The replace window's model over the real EditorAccess and widget, with a
// time tree recording the bookkeeping: one step per replace-all, the
// question above 500 matches, one-by-one, fill, list replace and tables.

#include <gtest/gtest.h>

#include "base/FileIO.h"
#include "editor/EditorSearchTarget.h"
#include "editor/EditorTimeTree.h"
#include "editor/TimeTree.h"
#include "search/ReplaceWindowModel.h"
#include "settings/IniFile.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

using namespace qm;
using namespace qm::test;

namespace {

class TimeTreeObserver : public TextChangeObserver {
public:
    TimeTreeObserver(TimeTree& tree, TimeTreeEditor& editor) : tree_(tree), editor_(editor) {}
    void textChanged() override {
        ++changes;
        tree_.afterTextChanged(editor_);
    }
    int changes = 0;

private:
    TimeTree& tree_;
    TimeTreeEditor& editor_;
};

class ReplaceWindowModelTest : public ::testing::Test {
protected:
    ReplaceWindowModelTest() {
        tree.setSavePointModeSource([] { return false; });
        access.setChangeObserver(&observer);
    }
    void load(std::string_view utf8) {
        widget.replaceAllUtf8(utf8, UndoMode::Reset);
        tree.push(utf8, 0, 0);
    }
    std::string text() const { return std::string(widget.textUtf8()); }

    TempDir dir;
    IniFile habits{dir / "Habit.ini"};
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    EditorSearchTarget target{access, settings};
    EditorTimeTree treeEditor{access};
    TimeTree tree{10};
    TimeTreeObserver observer{tree, treeEditor};
    ScriptedPrompt prompt;
    ReplaceWindowModel model{target, habits, prompt, dir / "常用替换表"};
};

}  // namespace

TEST_F(ReplaceWindowModelTest, ReplaceAllIsOneTimeTreeStepThatStepsBackExactly) {
    const std::string before = "a1b22 😀 c333\r\n";
    load(before);
    model.find = "[0-9]+";
    model.replacement = "<€>";
    model.regex = true;
    model.matchCase = true;  // expressions ignore it
    EXPECT_EQ(model.startCaption(), "全部替换");
    EXPECT_TRUE(model.start());
    EXPECT_EQ(text(), "a<€>b<€> 😀 c<€>\r\n");  // characters GBK lacks survive
    EXPECT_EQ(observer.changes, 1);
    tree.back(treeEditor);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(model.findHistory()[0], "[0-9]+");
    EXPECT_EQ(model.replacementHistory()[0], "<€>");
}

TEST_F(ReplaceWindowModelTest, MoreThanFiveHundredMatchesAskFirst) {
    model.find = "x";
    model.replacement = "y";
    model.regex = true;
    load(std::string(500, 'x'));
    EXPECT_TRUE(model.start());  // exactly 500: no question
    EXPECT_TRUE(prompt.asked().empty());
    load(std::string(501, 'x'));
    prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_FALSE(model.start());
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(ansiToUtf8(prompt.asked()[0].title), "提示");
    EXPECT_EQ(ansiToUtf8(prompt.asked()[0].text),
              "找到 501 个目标 ，替换时可能需要一些时间，请耐心等待\r\n如要中止操作，请选择取消");
    EXPECT_EQ(text(), std::string(501, 'x'));
    prompt.answerConfirm(ConfirmResult::Ok);
    EXPECT_TRUE(model.start());
    EXPECT_EQ(text(), std::string(501, 'y'));
    // Enter on the question answers with the default button (5): it goes on.
    load(std::string(501, 'x'));
    prompt.answerConfirm(ConfirmResult::Yes);
    EXPECT_TRUE(model.start());
    EXPECT_EQ(text(), std::string(501, 'y'));
    EXPECT_EQ(prompt.asked().size(), 3u);
}

// An expression too complex for a line of the text: the window says where
// the scan stopped and replaces nothing (not the x1 before it either).
TEST_F(ReplaceWindowModelTest, StoppedScanReplacesNothingAndSaysWhere) {
    const std::string original = "x1\n" + std::string(30, 'a') + "b\nx2\n";
    load(original);
    model.find = "x\\d|(a+)+$";
    model.replacement = "Y";
    model.regex = true;
    EXPECT_FALSE(model.start());
    EXPECT_EQ(text(), original);
    EXPECT_EQ(observer.changes, 0);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(ansiToUtf8(prompt.asked()[0].text), "表达式过于复杂，在第 2 行停止\r\n没有替换任何内容。");
    EXPECT_EQ(model.notice(), "表达式过于复杂，在第 2 行停止，没有替换任何内容。");

    model.findList = "1\r\n(a+)+$";
    model.replacementList = "9\r\nY";
    model.listRegex = true;
    EXPECT_FALSE(model.startList());
    EXPECT_EQ(text(), original);
    EXPECT_EQ(prompt.asked().size(), 2u);
}

// The scan runs on a snapshot; an edit made before its end is never overwritten.
TEST_F(ReplaceWindowModelTest, TextChangedDuringTheScanIsKept) {
    load("aaa");
    model.find = "a";
    model.replacement = "b";
    const auto job = model.beginStart();
    ASSERT_TRUE(job);
    ScanGuard guard(job->text->size());
    const ReplaceOutcome outcome = ReplaceWindowModel::runJob(*job, guard);
    EXPECT_EQ(outcome.text, "bbb");
    load("aaa typed meanwhile");
    EXPECT_FALSE(model.finishJob(*job, outcome));
    EXPECT_EQ(text(), "aaa typed meanwhile");
    EXPECT_EQ(model.notice(), "替换期间文本已改动，没有替换任何内容。");
}

TEST_F(ReplaceWindowModelTest, OneByOneReplacesTheSelectionAfterSearch) {
    load("ab ab");
    model.find = "ab";
    model.replacement = "%原文%X";
    model.setOneByOne(true);
    EXPECT_EQ(model.startCaption(), "替换");
    EXPECT_TRUE(model.searchEnabled());
    EXPECT_FALSE(model.start());  // nothing selected: nothing happens
    EXPECT_TRUE(model.search());
    EXPECT_TRUE(model.start());
    EXPECT_EQ(text(), "%原文%X ab");  // the text as typed, no variables
    model.setFill(true);
    EXPECT_FALSE(model.oneByOne());
}

TEST_F(ReplaceWindowModelTest, FillAndEmptyFind) {
    load("□□□");
    model.find = "□";
    model.replacement = "甲乙";
    model.setFill(true);
    EXPECT_TRUE(model.start());
    EXPECT_EQ(text(), "甲乙甲");
    model.find.clear();
    EXPECT_FALSE(model.start());
}

TEST_F(ReplaceWindowModelTest, ListPageAndTables) {
    load("a b c d");
    model.findList = "a\r\nb\r\n\r\nc";
    model.replacementList = "x\r\ny";
    EXPECT_TRUE(model.startList());
    EXPECT_EQ(text(), "x y y d");  // c takes the last line; the empty line is skipped
    EXPECT_EQ(observer.changes, 1);

    model.tableName = "表一";
    model.chooseTable("[保存当前]");
    std::string bytes;
    ASSERT_TRUE(readFile(dir / "常用替换表" / "表一.txt", bytes));
    EXPECT_EQ(ansiToUtf8(bytes), "a\r\nb\r\n\r\nc\r\n\\\\\\\\\\\\1-2/////\r\nx\r\ny");
    EXPECT_EQ(model.tableEntries(), (std::vector<std::string>{"[新建......]", "[保存当前]", "[删除当前]", "表一"}));
    model.chooseTable("[新建......]");
    EXPECT_TRUE(model.findList.empty());
    model.chooseTable("表一");
    EXPECT_EQ(model.replacementList, "x\r\ny");
    model.swapLists();
    EXPECT_EQ(model.findList, "x\r\ny");

    // A file without the separator is a find list alone: the replacement list typed stays.
    ASSERT_TRUE(writeFileAtomic(dir / "常用替换表" / "loose.TXT", "q\r\nr"));
    model.chooseTable("loose");
    EXPECT_EQ(model.findList, "q\r\nr");
    EXPECT_EQ(model.replacementList, "a\r\nb\r\n\r\nc");

    model.tableName.clear();
    model.chooseTable("[保存当前]");
    EXPECT_EQ(ansiToUtf8(prompt.asked().back().text), "请输入常用替换表的名称");
    model.tableName = "表一";
    prompt.answerConfirm(ConfirmResult::Ok);
    model.chooseTable("[删除当前]");
    EXPECT_FALSE(std::filesystem::exists(dir / "常用替换表" / "表一.txt"));
    EXPECT_TRUE(model.tableName.empty());
}

// Plain and regex find, then replace-next, over a text with characters GBK
// lacks and every kind of line break: each part of it is found where it is,
// and replacing it changes that part alone.
TEST_F(ReplaceWindowModelTest, EveryPartOfAUnicodeTextIsFoundAndReplacedInPlace) {
    const std::string original = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    const char* const parts[] = {"😀", "한", "𠀀", "é", "\u00a0", "\u2028", "中", "\r\n", "\ry", "a😀b" /* absent */};
    for (bool regex : {false, true}) {
        for (const char* part : parts) {
            SCOPED_TRACE(std::string(part) + (regex ? " regex" : " plain"));
            load(original);
            model.setOneByOne(true);
            model.regex = regex;
            // The parts hold no expression syntax; a regex finds them as they are.
            model.find = part;
            model.replacement = "<>";
            const size_t at = original.find(part);
            target.setFindPosition(1);
            const bool found = model.search();
            EXPECT_EQ(found, at != std::string::npos);
            if (!found) continue;
            EXPECT_EQ(widget.selectionStartPos(), static_cast<EditorPos>(at));
            EXPECT_EQ(widget.selectionEndPos(), static_cast<EditorPos>(at + std::string_view(part).size()));
            EXPECT_TRUE(model.start());
            std::string expected = original;
            expected.replace(at, std::string_view(part).size(), "<>");
            EXPECT_EQ(text(), expected);
        }
    }
}
