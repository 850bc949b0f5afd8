// The search window's model over the real EditorAccess and widget: find
// next with wrap-around, the shared find position, live search, "搜索全部"
// and the history in Habit.ini.

#include <gtest/gtest.h>

#include "editor/EditorSearchTarget.h"
#include "search/SearchWindowModel.h"
#include "settings/IniFile.h"
#include "support/ScintillaTestSupport.h"
#include "support/TempDir.h"

using namespace qm;
using namespace qm::test;

namespace {

class SearchWindowModelTest : public ::testing::Test {
protected:
    void load(std::string_view utf8) { widget.replaceAllUtf8(utf8, UndoMode::Reset); }
    std::string selection() const {
        return std::string(widget.rangeUtf8(widget.selectionStartPos(), widget.selectionEndPos()));
    }
    std::pair<EditorPos, EditorPos> selected() const { return {widget.selectionStartPos(), widget.selectionEndPos()}; }

    TempDir dir;
    IniFile habits{dir / "Habit.ini"};
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    EditorSearchTarget target{access, settings};
    int thresholdKiB = 0;  // "大尺寸文件标准"; live search off unless a test turns it on
    SearchWindowModel model{target, habits, [this] { return thresholdKiB; }};
};

using Range = std::pair<EditorPos, EditorPos>;

}  // namespace

TEST_F(SearchWindowModelTest, SearchStepsThroughMatchesAndWrapsAround) {
    load("ab ab");
    model.open();
    model.setPattern("ab");
    EXPECT_TRUE(model.search());
    EXPECT_EQ(selected(), (Range{0, 2}));
    EXPECT_TRUE(model.search());
    EXPECT_EQ(selected(), (Range{3, 5}));
    widget.selectRange(1, 1);
    EXPECT_FALSE(model.search());  // the third press selects nothing...
    EXPECT_EQ(selected(), (Range{1, 1}));
    EXPECT_TRUE(model.search());  // ...and the fourth starts at the top again
    EXPECT_EQ(selected(), (Range{0, 2}));
}

TEST_F(SearchWindowModelTest, CaseRules) {
    load("ＡＢＣ xABC");
    model.setPattern("abc");
    EXPECT_TRUE(model.search());  // "区分大小写" off folds ASCII letters
    EXPECT_EQ(selected(), (Range{11, 14}));
    model.setPattern("ａｂｃ");
    EXPECT_FALSE(model.search());  // full-width letters are not folded
    model.setPattern("abc");
    model.setMatchCase(true);
    EXPECT_FALSE(model.search());
    model.setRegex(true);  // expressions ignore case whatever the box says
    EXPECT_TRUE(model.search());
    EXPECT_EQ(selection(), "ABC");
}

TEST_F(SearchWindowModelTest, PatternChangeRestartsAtTheTopAndPlainAndRegexShareThePosition) {
    load("ab ab ab ab");
    model.setPattern("ab");
    model.search();
    model.search();
    model.setPattern("b");
    EXPECT_TRUE(model.search());
    EXPECT_EQ(selected(), (Range{1, 2}));
    model.setPattern("ab");
    model.search();  // plain: the position becomes Ansi byte 3
    model.setRegex(true);
    model.search();  // regex: match number 3
    EXPECT_EQ(selected(), (Range{6, 8}));
    model.setRegex(false);
    model.search();  // plain again from byte 4
    EXPECT_EQ(selected(), (Range{3, 5}));
}

TEST_F(SearchWindowModelTest, RegexFindsWholeCharacters) {
    load("序言\r\n第一章 天\r\n第二章");
    model.setRegex(true);
    model.setPattern("第.章");
    EXPECT_TRUE(model.search());
    EXPECT_EQ(selection(), "第一章");
    EXPECT_TRUE(model.search());
    EXPECT_EQ(selection(), "第二章");
    model.setPattern("");
    EXPECT_FALSE(model.search());  // an empty expression finds nothing
}

TEST_F(SearchWindowModelTest, EmptyPlainPatternPutsTheCaretAtTheTop) {
    load("abc");
    widget.selectRange(1, 2);
    model.setPattern("");
    EXPECT_TRUE(model.search());
    EXPECT_EQ(selected(), (Range{0, 0}));
}

TEST_F(SearchWindowModelTest, OpenTakesTheSelection) {
    load("一二三");
    widget.selectRange(3, 6);
    model.open();
    EXPECT_EQ(model.pattern(), "二");
}

TEST_F(SearchWindowModelTest, LiveSearchOnlyBelowTheSizeRule) {
    load("xx abc");
    thresholdKiB = 1;  // 0.3 KB allowed: this text is below
    EXPECT_TRUE(model.setPattern("abc"));
    EXPECT_EQ(selected(), (Range{3, 6}));
    widget.selectRange(0, 0);
    thresholdKiB = 0;
    EXPECT_FALSE(model.setPattern("ab"));
    EXPECT_EQ(selected(), (Range{0, 0}));
    // The setting is in KB: with the default 2048, 0.3 of it is 614 KB, and
    // a text of 700 KB is above (compared in MiB, 0.68 would pass as "below 614").
    thresholdKiB = 2048;
    load(std::string(700 * 1024, 'x') + "abc");
    widget.selectRange(0, 0);
    EXPECT_FALSE(model.setPattern("abc"));
    EXPECT_EQ(selected(), (Range{0, 0}));
    load(std::string(600 * 1024, 'x') + "abc");
    EXPECT_TRUE(model.setPattern("abc"));
    EXPECT_EQ(selected(), (Range{600 * 1024, 600 * 1024 + 3}));
}

TEST_F(SearchWindowModelTest, SearchAllListsHitsAndResetsThePosition) {
    load("天上\r\nxx天天\r\n");
    model.setPattern("天");
    model.search();
    const SearchResults results = model.searchAll();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results.cell(0, SearchResults::LineColumn), "0");  // a match in the first line is line 0
    EXPECT_EQ(results.cell(2, SearchResults::LineColumn), "1");
    EXPECT_EQ(results.cell(2, SearchResults::StartColumn), "13");
    EXPECT_EQ(access.findPosition(), 1);
    model.selectResult(results, 1);
    EXPECT_EQ(selected(), (Range{10, 13}));
    model.setPattern("无");
    EXPECT_EQ(model.searchAll().size(), 0u);
    EXPECT_EQ(resultCounter(0), "共找到 0 个结果");
}

TEST_F(SearchWindowModelTest, HistoryIsPushedBySearchAndCloseNewestFirst) {
    load("text");
    model.setPattern("one");
    model.search();
    model.setPattern("两行\r\n文本");
    model.close();
    model.setPattern("one");
    model.search();  // already there: moves to the front without a copy
    const auto history = model.history();
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history[0], "one");
    EXPECT_EQ(history[1], "两行\r\n文本");
    EXPECT_EQ(history[2], "");
    // Stored as Ansi with the line-break marker.
    EXPECT_EQ(habits.read(gbk("搜索历史"), "2"), gbk("两行//*换行符*//文本"));
    model.chooseHistory(1);
    EXPECT_EQ(model.pattern(), "两行\r\n文本");
}

TEST(SearchHistoryCaption, TwentyCharactersThenDots) {
    EXPECT_EQ(SearchWindowModel::historyCaption("abcdefghijklmnopqrst"), "abcdefghijklmnopqrst");
    EXPECT_EQ(SearchWindowModel::historyCaption("abcdefghijklmnopqrstu"), "abcdefghijklmnopqrst...");
    EXPECT_EQ(SearchWindowModel::historyCaption("一二三四五六七八九十一二三四五六七八九十一二三四五"),
              "一二三四五六七八九十一二三四五六七八九十...");
}
