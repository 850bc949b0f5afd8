// The commands behind the editor's context menu: LineMerge, the date and
// time texts at boundary moments, repeating the selection, the internal
// clipboards, and the clipboard commands on the real widget (offscreen)
// with a clipboard kept in memory (the real one is tested under Xvfb in
// tests/ui).

#include <gtest/gtest.h>

#include <set>

#include "editor/ClipboardCommands.h"
#include "editor/InsertionCommands.h"
#include "editor/InsertionTexts.h"
#include "editor/LineMerge.h"
#include "settings/PathText.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedPrompt.h"

namespace qm {
namespace {

using test::gbk;

// Turns the Ansi results of the commands back into UTF-8 so they can be compared with the UTF-8
// literals.
std::string utf8(std::string_view ansi) {
    return ansiToUtf8(ansi);
}

// ---- LineMerge

TEST(LineMergeTest, JoinsLineByLineAndKeepsTheRestOfTheLongerText) {
    struct Case {
        const char *first, *second, *merged;
    };
    // Lines are paired by index and each pair is joined first-then-second, and lines past the end
    // of the shorter text are kept as they are. Only CR LF splits lines, so in the bare-LF case
    // each side is a single line and the two are simply joined.
    const Case cases[] = {
        {"1\r\n2\r\n3", "a\r\nb", "1a\r\n2b\r\n3"},  // "&R 行合并粘贴（后）": selection, then clipboard
        {"a\r\nb", "1\r\n2\r\n3", "a1\r\nb2\r\n3"},  // "&E 行合并粘贴（前）": clipboard, then selection
        {"", "x\r\ny", "x\r\ny"},
        {"甲\r\n乙", "", "甲\r\n乙"},
        {"1\r\n2\r\n", "a\r\nb\r\nc", "1a\r\n2b\r\nc"},  // the empty third line takes "c"
        {"1\n2", "a\nb", "1\n2a\nb"},                    // only CR LF breaks lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merged);
        EXPECT_EQ(utf8(LineMerge(gbk(c.first), gbk(c.second))), c.merged);
    }
}

// ---- the "&F 常用文本" texts

TEST(InsertionTextsTest, DateAndTimeFormsAtBoundaryMoments) {
    struct Case {
        LocalTime t;
        const char *dotted, *dateTime, *date, *time, *weekday;
    };
    // The full form drops trailing zero fields of the time: 9:00:00 gives 9时, 12:30:00 gives
    // 12时30分 and midnight gives none. A zero before a nonzero field stays, as in 0时0分5秒. The time
    // form always has all three fields, and the dotted date pads month and day to two digits.
    const Case cases[] = {
        {{2015, 7, 29, 12, 30, 15},
         "2015.07.29",
         "2015年7月29日12时30分15秒",
         "2015年7月29日",
         "12时30分15秒",
         "7月29日 星期三"},
        {{2016, 3, 5, 9, 0, 0}, "2016.03.05", "2016年3月5日9时", "2016年3月5日", "9时0分0秒", "3月5日 星期六"},
        // Midnight: no time part in the full form; the time form keeps all three.
        {{2016, 1, 1, 0, 0, 0}, "2016.01.01", "2016年1月1日", "2016年1月1日", "0时0分0秒", "1月1日 星期五"},
        {{2015, 12, 31, 23, 59, 59},
         "2015.12.31",
         "2015年12月31日23时59分59秒",
         "2015年12月31日",
         "23时59分59秒",
         "12月31日 星期四"},
        {{2015, 7, 29, 12, 30, 0},
         "2015.07.29",
         "2015年7月29日12时30分",
         "2015年7月29日",
         "12时30分0秒",
         "7月29日 星期三"},
        {{2020, 2, 29, 0, 30, 0},
         "2020.02.29",
         "2020年2月29日0时30分",
         "2020年2月29日",
         "0时30分0秒",
         "2月29日 星期六"},
        {{2024, 10, 6, 0, 0, 5},
         "2024.10.06",
         "2024年10月6日0时0分5秒",
         "2024年10月6日",
         "0时0分5秒",
         "10月6日 星期日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateTime);
        EXPECT_EQ(utf8(InsertionTexts::dottedDate(c.t)), c.dotted);
        EXPECT_EQ(utf8(InsertionTexts::dateTime(c.t)), c.dateTime);
        EXPECT_EQ(utf8(InsertionTexts::date(c.t)), c.date);
        EXPECT_EQ(utf8(InsertionTexts::time(c.t)), c.time);
        EXPECT_EQ(utf8(InsertionTexts::weekday(c.t)), c.weekday);
    }
}

TEST(InsertionTextsTest, EachCaptionReadsTheClockOnItsOwn) {
    // A clock that ticks one second per reading, across midnight and the year's end.
    int reads = 0;
    // Each call returns one second later than the last, starting at 23:59:58 on the last day of
    // 2015.
    LocalClock clock = [&reads] {
        const int s = 58 + reads++;
        return s < 60 ? LocalTime{2015, 12, 31, 23, 59, s} : LocalTime{2016, 1, 1, 0, 0, s - 60};
    };
    // The run folder is a path: characters GBK lacks stay in its caption.
    const InsertionCaptions c = InsertionCaptions::read(clock, "/opt/青篁笺/한😀");
    // There are five readings, one per date or time caption, in this order. 23:59:58 gives the
    // dotted date, 23:59:59 the full form, 00:00:00 of 2016 the date, 00:00:01 the time and
    // 00:00:02 the weekday; the run folder takes no reading.
    EXPECT_EQ(reads, 5);
    EXPECT_EQ(c.dottedDate, "2015.12.31");
    EXPECT_EQ(c.dateTime, "2015年12月31日23时59分59秒");
    EXPECT_EQ(c.date, "2016年1月1日");
    EXPECT_EQ(c.time, "0时0分1秒");
    EXPECT_EQ(c.weekday, "1月1日 星期五");
    EXPECT_EQ(c.runFolder, "/opt/青篁笺/한😀");
}

TEST(InsertionTextsTest, RandomNumbersAndRepeats) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string n = InsertionTexts::randomNumber();
        ASSERT_FALSE(n.empty());
        ASSERT_EQ(n.find_first_not_of("0123456789"), std::string::npos) << n;
        const long value = std::stol(n);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767);
        seen.insert(n);
    }
    // Fifty draws that all gave one value would mean the numbers do not vary.
    EXPECT_GT(seen.size(), 1u);

    EXPECT_EQ(InsertionTexts::repeated("ab", 3), "ababab");
    EXPECT_EQ(InsertionTexts::repeated(gbk("雏田"), 5), gbk("雏田雏田雏田雏田雏田"));
    // A count of zero or below gives an empty text rather than a failure.
    EXPECT_EQ(InsertionTexts::repeated("ab", 0), "");
    EXPECT_EQ(InsertionTexts::repeated("ab", -4), "");
    EXPECT_EQ(InsertionTexts::repeated("ab", 1LL << 40), std::nullopt) << "refused, not a terabyte";
}

// ---- the internal clipboards

TEST(InternalClipboardsTest, SixSlotsEmptyAtStartAndNothingOutsideThem) {
    // A local instance, separate from the one global() returns.
    InternalClipboards internal;
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(internal.empty(n));
    internal.set(2, "two");
    internal.set(6, "six");
    // Slot numbers outside 1 to 6 are ignored on write and read back as an empty text.
    internal.set(0, "none");
    internal.set(7, "none");
    EXPECT_EQ(internal.slot(2), "two");
    EXPECT_EQ(internal.slot(6), "six");
    EXPECT_TRUE(internal.empty(1));
    EXPECT_EQ(internal.slot(0), "");
    EXPECT_EQ(internal.slot(7), "");
    EXPECT_EQ(&InternalClipboards::global(), &InternalClipboards::global());
}

// ---- commands on the real widget

struct MemoryClipboard : ClipboardPort {
    std::string plain;
    std::string formattedAsText;  // what a formatted content reads as
    bool hasText() override { return !plain.empty(); }
    std::string text() override { return plain; }
    void setText(std::string_view utf8) override { plain = utf8; }
    // With no formatted content set, import reads the plain text instead.
    std::string contentAsPlainText() override { return formattedAsText.empty() ? plain : formattedAsText; }
};

class ContextCommandsTest : public ::testing::Test {
protected:
    // Edits made through editor are reported to observer, which counts them.
    ContextCommandsTest() { editor.setChangeObserver(&observer); }

    // Text with a selection marked by [ and ] (or a caret by |).
    void load(std::string marked) {
        // A '|' marks a caret and wins over brackets. The ']' is searched only after '[' is
        // erased, so its index is already shifted: in 一[二三]四, open is byte 3 and close is byte 9,
        // which is the UTF-8 span of 二三.
        size_t open = marked.find('['), close, caret = marked.find('|');
        if (caret != std::string::npos) {
            marked.erase(caret, 1);
            open = close = caret;
        } else {
            marked.erase(open, 1);
            close = marked.find(']');
            marked.erase(close, 1);
        }
        // Reset keeps the loaded text out of the undo history.
        widget.replaceAllUtf8(marked, UndoMode::Reset);
        widget.selectRange(static_cast<EditorPos>(open), static_cast<EditorPos>(close));
        // Zeroed after loading so the count holds only what the command under test changes.
        observer.changes = 0;
    }
    std::string text() const { return std::string(widget.textUtf8()); }

    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess editor{widget, settings};
    test::CountingObserver observer;
    MemoryClipboard clipboard;
    InternalClipboards internal;
    ScriptedPrompt prompt;
    // Members are built in declaration order, so the two command objects must stay below the
    // editor, settings, clipboards and prompt they are given.
    ClipboardCommands commands{editor, clipboard, internal};
    InsertionCommands insertion{editor, settings, prompt};
};

TEST_F(ContextCommandsTest, CutCopyAndDeleteGoThroughTheSystemClipboard) {
    load("一[二三]四");
    commands.copy();
    EXPECT_EQ(clipboard.plain, "二三");
    EXPECT_EQ(text(), "一二三四");
    commands.cut();
    EXPECT_EQ(text(), "一四");
    // The copy above changed nothing and was not counted; the cut is the one change.
    EXPECT_EQ(observer.changes, 1) << "the change ran the bookkeeping";
    load("ab[c]d");
    commands.deleteSelection();
    EXPECT_EQ(text(), "abd");
    // Nothing selected: the clipboard keeps what it had.
    load("xy|z");
    commands.cut();
    commands.copy();
    // Still the text copied at the start, because an empty selection was neither cut nor copied.
    EXPECT_EQ(clipboard.plain, "二三");
    EXPECT_EQ(text(), "xyz");
}

TEST_F(ContextCommandsTest, InternalSlotsCarryTextBetweenPlacesAndTheSystemClipboard) {
    load("[甲乙]丙");
    commands.copyToSlot(2);
    EXPECT_EQ(internal.slot(2), "甲乙");
    load("丙丁|");
    commands.pasteSlot(2);
    EXPECT_EQ(text(), "丙丁甲乙");
    commands.slotToSystem(2);
    EXPECT_EQ(clipboard.plain, "甲乙");

    load("[剪]下");
    commands.cutToSlot(3);
    EXPECT_EQ(text(), "下");
    EXPECT_EQ(internal.slot(3), "剪");
    // cutToSlot filled slot 3 only.
    EXPECT_TRUE(internal.empty(1));

    clipboard.plain = "外面";
    commands.systemToSlot(1);
    EXPECT_EQ(internal.slot(1), "外面");
    load("[x]y");
    commands.pasteSlot(1);
    // Pasting a slot replaces the selection, here the x.
    EXPECT_EQ(text(), "外面y");
}

TEST_F(ContextCommandsTest, LineMergePasteBothWaysAndPlainTextImport) {
    clipboard.plain = "a\r\nb";
    load("[1\r\n2\r\n3]");
    // Before puts the clipboard's lines first in each pair and After puts the selection's first,
    // matching the two LineMerge cases above.
    commands.lineMergePasteBefore();
    EXPECT_EQ(text(), "a1\r\nb2\r\n3");
    load("[1\r\n2\r\n3]");
    commands.lineMergePasteAfter();
    EXPECT_EQ(text(), "1a\r\n2b\r\n3");
    // Nothing selected: the clipboard's lines are inserted at the caret.
    load("x|y");
    commands.lineMergePasteAfter();
    // LineMerge of an empty selection with the clipboard text is that text itself, so it is
    // inserted unchanged.
    EXPECT_EQ(text(), "xa\r\nby");

    clipboard.formattedAsText = "标题\n正文";
    load("<[old]>");
    commands.importAsPlainText();
    // The plain reading of the formatted content replaces the selection, with its bare LF kept as
    // it is.
    EXPECT_EQ(text(), "<标题\n正文>");
}

TEST_F(ContextCommandsTest, RepeatingTheSelectionAsksForACount) {
    load("[ab]c");
    prompt.answerInput("3");
    // With the answer 3, the selection becomes three copies of itself.
    EXPECT_TRUE(insertion.repeatSelection());
    EXPECT_EQ(text(), "abababc");
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].title, "输入重复的次数");  // an input box speaks UTF-8
    EXPECT_EQ(prompt.asked()[0].text, "把选择的文本重复若干次\r\n例如：雏田 重复5次 =雏田雏田雏田雏田雏田");
    EXPECT_EQ(prompt.asked()[0].defaultText, "3");

    load("[ab]c");
    prompt.answerInput(std::nullopt);  // "取消"
    // Cancelling returns false, changes nothing and reports no change.
    EXPECT_FALSE(insertion.repeatSelection());
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(observer.changes, 0);

    for (const char* answer : {"0", "many"}) {
        load("[ab]c");
        prompt.answerInput(answer);
        insertion.repeatSelection();
        // A zero count and a non-number both end with the selection removed and nothing inserted.
        EXPECT_EQ(text(), "c") << answer;
    }
}

TEST_F(ContextCommandsTest, SettingsTextsAndRandomNumbersReplaceTheSelection) {
    settings.setText(SettingKey::Signature, gbk("青篁\r\n笺"));
    settings.setText(SettingKey::UserName, gbk("小明"));
    load("<[sel]>");
    insertion.insertSetting(SettingKey::Signature);
    // Settings are stored as GBK and arrive in the widget as UTF-8, with CR LF included.
    EXPECT_EQ(text(), "<青篁\r\n笺>");
    load("|");
    insertion.insertSetting(SettingKey::UserName);
    EXPECT_EQ(text(), "小明");
    load("[x]");
    insertion.insertRandomNumber();
    const long value = std::stol(text());
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 32767);
    // A setting GBK cannot hold is kept in SetMe.txt in its reversible form
    // and inserted whole.
    settings.setText(SettingKey::UserName, textToAnsiText("小😀한"));
    load("|");
    insertion.insertSetting(SettingKey::UserName);
    EXPECT_EQ(text(), "小😀한");
}

}  // namespace
}  // namespace qm
