// EditorAccess over the real QScintilla widget (offscreen): the three
// position units with Chinese text, the shared find position (its Ansi
// count made from the Unicode text), the caret offset of
// replaceSelectionUtf8, the text-changed bookkeeping.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <string>
#include <vector>

#include "support/ScintillaTestSupport.h"

using namespace qm;
using namespace qm::test;

namespace {

// "Aé中😀b\r\n文": UTF-8 sequences of 1, 2, 3 and 4 bytes; 😀 is outside GBK
// and counts as one "?" in the find position's Ansi bytes.
//   editor bytes:  A 0 | é 1-2 | 中 3-5 | 😀 6-9 | b 10 | CR 11 | LF 12 | 文 13-15 | end 16
//   Ansi bytes:    A 0 | é 1-2 | 中 3-4 | ?  5   | b 6  | CR 7  | LF 8  | 文 9-10  | end 11
//   characters:    A 0 | é 1   | 中 2   | 😀 3   | b 4  | CR 5  | LF 6  | 文 7     | end 8
const char* const kMixed =
    "A\xC3\xA9中\xF0\x9F\x98\x80"
    "b\r\n文";

// Shows the widget at a fixed size so it has a real screen of lines, which the view test compares
// with linesOnScreen. EncodingStrategy 1 holds for every test here except the one that loops over
// all three values.
class EditorAccessTest : public ::testing::Test {
protected:
    EditorAccessTest() {
        settings.setInteger(SettingKey::EncodingStrategy, 1);
        widget.resize(640, 400);
        widget.show();
        access.setChangeObserver(&observer);
    }
    // Loads with a reset history, so the loaded text is not an undo step.
    void load(std::string_view utf8) { widget.replaceAllUtf8(utf8, UndoMode::Reset); }
    std::string text() const { return std::string(widget.textUtf8()); }
    std::string selection() const {
        return std::string(widget.rangeUtf8(widget.selectionStartPos(), widget.selectionEndPos()));
    }

    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    CountingObserver observer;
};

// ---- position units

TEST_F(EditorAccessTest, SmallChineseTextInAllThreeUnits) {
    load("a中b");               // UTF-8 61 E4 B8 AD 62, GBK 61 D6 D0 62
    access.setFindPosition(4);  // Ansi position 4 is editor position 4
    // The search starts at GBK byte 3, where b lies. In UTF-8 the b is at byte 4, since 中 takes
    // three bytes there instead of two.
    EXPECT_EQ(access.findNext("b", false, true).start, 4);
    access.selectChars(2, 2);
    EXPECT_EQ(widget.caretPos(), 4);
    // Character indices are half-open: 1 to 2 is 中 alone, whose editor span is bytes 1 to 4.
    access.selectChars(1, 2);
    EXPECT_EQ(selection(), "中");
    EXPECT_EQ(access.selectedTextUtf8(), "中");
    EXPECT_EQ(access.selectionStartChar(), 1);
    EXPECT_EQ(access.selectionEndChar(), 2);
    EXPECT_EQ(widget.anchorPos(), 1);
    EXPECT_EQ(widget.caretPos(), 4);
}

// The find position is one-based in Ansi bytes, and a search from p starts at Ansi byte p - 1. A
// hit leaves it one past the match's one-based end, so b at Ansi byte 6 gives 8, and a miss resets
// it to 1. Starting inside a character, as 3 does for é, finds nothing there, while 0 starts at
// the beginning as 1 does.
TEST_F(EditorAccessTest, FindPositionCountsAnsiBytesAcrossOneToFourByteCharacters) {
    load(kMixed);
    struct Case {
        AnsiPos from;        // the find position before the find
        const char* needle;  // UTF-8
        EditorPos start;     // -1: no match from there
        AnsiPos positionAfter;
    };
    // Asked out of order on purpose: a find may start behind the last one.
    const std::vector<Case> cases = {
        {7, "b", 10, 8}, {1, "b", 10, 8},  {8, "b", -1, 1}, {2, "é", 1, 4},    {3, "é", -1, 1},
        {4, "中", 3, 6}, {5, "中", -1, 1}, {6, "😀", 6, 7},  {1, "文", 13, 12}, {11, "文", -1, 1},
        {1, "😀b", 6, 8}, {99, "A", -1, 1}, {0, "A", 0, 2},
    };
    for (const Case& c : cases) {
        access.setFindPosition(c.from);
        const FindResult r = access.findNext(c.needle, false, true);
        EXPECT_EQ(r.start, c.start) << c.from << " " << c.needle;
        EXPECT_EQ(access.findPosition(), c.positionAfter) << c.from << " " << c.needle;
        if (r.found()) {
            EXPECT_EQ(r.textUtf8, c.needle);
        }
    }
}

TEST_F(EditorAccessTest, CharacterIndicesCountOneToFourByteSequencesAsOne) {
    load(kMixed);
    struct Case {
        CharIndex index;
        EditorPos editor;
    };
    // Each pair is a character index and its editor byte offset from the table above, checked in
    // both directions.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {7, 13}, {8, 16}}) {
        access.selectChars(c.index, c.index);
        EXPECT_EQ(widget.caretPos(), c.editor) << "character " << c.index;
        widget.selectRange(c.editor, c.editor);
        EXPECT_EQ(access.selectionStartChar(), c.index) << "editor " << c.editor;
    }
    // Beyond the end converts to 0.
    access.selectChars(2, 9);
    // The selection runs backwards: the anchor at character 2 is editor byte 3 and the caret is at
    // 0.
    EXPECT_EQ(widget.anchorPos(), 3);
    EXPECT_EQ(widget.caretPos(), 0);
    access.selectChars(3, 4);
    EXPECT_EQ(selection(), "\xF0\x9F\x98\x80");
}

TEST_F(EditorAccessTest, SelectionLengthCountsUtf16Units) {
    load(kMixed);
    access.selectAll();
    EXPECT_EQ(access.selectionCharLength(), 9);  // 😀 is two units
    access.selectChars(1, 3);
    // Characters 1 to 3 are é and 中, one UTF-16 unit each.
    EXPECT_EQ(access.selectionCharLength(), 2);
    widget.placeCaret(3);
    EXPECT_EQ(access.selectionCharLength(), 0);
    EXPECT_EQ(access.selectedTextUtf8(), "");
}

TEST_F(EditorAccessTest, TextGoesInAndOutAsTheWidgetsUtf8WhateverTheStrategy) {
    const std::string text = "\xF0\x9F\x98\x80x中";
    for (int strategy : {0, 1, 2}) {
        settings.setInteger(SettingKey::EncodingStrategy, strategy);
        load(text);
        EXPECT_EQ(access.wholeTextUtf8(), text);
        // Bytes 0 to 5 are the four bytes of 😀 and the x.
        widget.selectRange(0, 5);
        EXPECT_EQ(access.selectedTextUtf8(), "\xF0\x9F\x98\x80x");
        access.replaceSelectionUtf8("한");
        EXPECT_EQ(access.wholeTextUtf8(), "한中");
        access.undo();
        // The replacement was a single undo step.
        EXPECT_EQ(access.wholeTextUtf8(), text);
    }
}

// ---- finds

TEST_F(EditorAccessTest, FindNextStepsThroughMatchesAndStartsOverAfterAMiss) {
    load("abab");
    struct Step {
        EditorPos start, end;
        AnsiPos positionAfter;
    };
    // The b at byte 1 leaves the position at 3, and the next b at byte 3 leaves it at 5. Nothing
    // lies at or past byte 4, so that miss resets the position to 1 and the first b is found
    // again.
    for (const Step& step : std::vector<Step>{{1, 2, 3}, {3, 4, 5}, {-1, -1, 1}, {1, 2, 3}}) {
        FindResult r = access.findNext("b", false, false);
        EXPECT_EQ(r.start, step.start);
        EXPECT_EQ(r.end, step.end);
        EXPECT_EQ(access.findPosition(), step.positionAfter);
        if (r.found()) {
            EXPECT_EQ(r.textUtf8, "b");
            EXPECT_EQ(widget.selectionStartPos(), step.start);
            EXPECT_EQ(widget.selectionEndPos(), step.end);
        }
    }
}

TEST_F(EditorAccessTest, FindNextSelectsTheRightPlaceAfterCharactersOutsideGbk) {
    load("\xF0\x9F\x98\x80x中文x文");
    FindResult r = access.findNext("文", false, false);
    // The Ansi text has one ? for 😀 and two bytes for 中, so 文 lies at Ansi byte 4 but is reported
    // and selected at editor byte 8.
    EXPECT_EQ(r.start, 8);
    EXPECT_EQ(r.end, 11);
    EXPECT_EQ(selection(), "文");
    EXPECT_EQ(r.textUtf8, "文");
    r = access.findNext("x", false, false);
    EXPECT_EQ(r.start, 11);
    EXPECT_EQ(selection(), "x");
    r = access.findNext("文", false, false);
    EXPECT_EQ(r.start, 12);
    EXPECT_EQ(r.end, 15);
    // Characters GBK lacks are found too, and the find moves past them.
    load("a😀한b😀");
    access.setFindPosition(1);
    EXPECT_EQ(access.findNext("😀", false, false).start, 1);
    // The first 😀 ends at byte 4, so the next search passes it and finds the second at 9.
    EXPECT_EQ(access.findNext("😀", false, false).start, 9);
    EXPECT_EQ(selection(), "😀");
    EXPECT_FALSE(access.findNext("😀", false, false).found());
    // The miss before reset the position to 1, so 한 at byte 5 is found from the start.
    EXPECT_EQ(access.findNext("한", false, false).start, 5);
    // A needle never matches half of a character.
    EXPECT_FALSE(access.findNext("\x98\x80", false, false).found());
}

TEST_F(EditorAccessTest, FindNextIgnoresTheCaseOfAsciiLettersOnly) {
    load("Abc aBC 乤A Ä");  // 乤 is GBK 81 61: its second byte reads as 'a'
    // Without the ignore-case flag, neither Abc nor aBC matches abc.
    EXPECT_EQ(access.findNext("abc", false, true).start, -1);
    EXPECT_EQ(access.findNext("abc", true, true).start, 0);
    EXPECT_EQ(access.findNext("abc", true, true).start, 4);
    // After aBC matched at 4, the next a ignoring case skips 乤 at bytes 8 to 10 and lands on the A
    // at 11.
    FindResult r = access.findNext("a", true, true);
    EXPECT_EQ(r.start, 11);      // the real 'A', not the second byte of 乤
    EXPECT_EQ(r.textUtf8, "A");  // the document's own text
    EXPECT_FALSE(access.findNext("ä", true, true).found());
}

TEST_F(EditorAccessTest, NoSelectLeavesTheSelectionAlone) {
    load("one two one");
    widget.selectRange(4, 7);
    // With the third argument true, the hit is reported at 0 while the selection stays at 4 to 7.
    FindResult r = access.findNext("one", false, true);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(widget.selectionStartPos(), 4);
    EXPECT_EQ(widget.selectionEndPos(), 7);
    access.setFindPosition(2);
    // For regex finds the position counts matches, so 2 asks for the second match of o\w+. The o
    // of two is followed by a space, so the second match is the one at 8.
    EXPECT_EQ(access.findNextRegex("o\\w+", true).start, 8);
    EXPECT_EQ(widget.selectionStartPos(), 4);
}

TEST_F(EditorAccessTest, PlainAndRegexFindsShareOneFindPosition) {
    load("ab ab ab");
    EXPECT_EQ(access.findNext("ab", false, false).start, 0);  // position becomes 3
    FindResult r = access.findNextRegex("AB", false);         // match number 3
    // The regex AB matched the lowercase ab, so these regex finds ignore ASCII case.
    EXPECT_EQ(r.start, 6);
    EXPECT_EQ(r.textUtf8, "ab");
    EXPECT_EQ(access.findNextRegex("AB", false).start, -1);
    // There is no fourth match, and the miss resets the shared position to 1.
    EXPECT_EQ(access.findPosition(), 1);
    EXPECT_EQ(access.findNextRegex("ab", false).start, 0);  // position becomes 2
    // The same number 2, read by a plain find, is a byte position: the search starts at byte 1 and
    // finds ab at 3.
    EXPECT_EQ(access.findNext("ab", false, false).start, 3);
    access.setFindPosition(1);
    EXPECT_EQ(access.findNext("ab", false, false).start, 0);
}

TEST_F(EditorAccessTest, FindNextRegexOnChineseLines) {
    load("第一行\r\n数字12和345\r\n末行丄a");  // 丄 is GBK 81 41: its second byte reads as 'A'
    FindResult r = access.findNextRegex("[0-9]+", false);
    EXPECT_EQ(selection(), "12");
    EXPECT_EQ(r.textUtf8, "12");
    EXPECT_EQ(access.findNextRegex("[0-9]+", false).textUtf8, "345");
    // There are only two numbers, so the third find misses and resets the position to 1.
    EXPECT_EQ(access.findNextRegex("[0-9]+", false).start, -1);

    r = access.findNextRegex("^末", false);
    EXPECT_EQ(selection(), "末");
    access.setFindPosition(1);
    r = access.findNextRegex("行$", false);
    // The first 行 at a line end is the one at byte 6. The 行 of 末行 is followed by 丄, so no second
    // match exists.
    EXPECT_EQ(r.start, 6);
    r = access.findNextRegex("行$", false);
    EXPECT_EQ(r.start, -1);
    access.setFindPosition(1);
    r = access.findNextRegex("一行..数", false);  // "." takes CR and LF
    EXPECT_EQ(selection(), "一行\r\n数");
    access.setFindPosition(1);
    r = access.findNextRegex("A", false);
    EXPECT_EQ(selection(), "a");  // never the second byte of 丄
    access.setFindPosition(1);
    r = access.findNextRegex("第.行", false);  // "." is one whole character
    EXPECT_EQ(selection(), "第一行");
    EXPECT_EQ(r.textUtf8, "第一行");
}

TEST_F(EditorAccessTest, RegexStepsScanTheTextOncePerChange) {
    load("x1 😀 y22 z333");  // 😀 is not in GBK: positions stay the widget's
    const std::uint64_t before = access.regexScans();
    EXPECT_EQ(access.findNextRegex("[0-9]+", true).start, 1);
    EXPECT_EQ(access.findNextRegex("[0-9]+", true).start, 9);
    // The starts 1, 9 and 13 come after the four-byte 😀 has shifted the later digits, and all
    // three come from one scan.
    EXPECT_EQ(access.findNextRegex("[0-9]+", true).start, 13);
    EXPECT_EQ(access.regexScans(), before + 1);
    widget.selectRange(0, 0);
    widget.replaceSelectionUtf8("4");
    access.setFindPosition(1);
    // Inserting 4 at the start changes the text, so the next find scans again and matches the new
    // 4 at 0.
    EXPECT_EQ(access.findNextRegex("[0-9]+", true).start, 0);
    EXPECT_EQ(access.regexScans(), before + 2);
}

TEST_F(EditorAccessTest, RegexThatDoesNotCompileFindsNothingAndSelectsNothing) {
    load("abc");
    widget.selectRange(1, 2);
    access.setFindPosition(2);
    FindResult r = access.findNextRegex("(", false);
    EXPECT_FALSE(r.found());
    // A regex that fails to compile counts as a miss: the position goes back to 1 and the
    // selection stays at 1 to 2.
    EXPECT_EQ(access.findPosition(), 1);
    EXPECT_EQ(widget.selectionStartPos(), 1);
    EXPECT_EQ(widget.selectionEndPos(), 2);
}

TEST_F(EditorAccessTest, FindsSeeEditsMadeInTheWidget) {
    load("xx");
    EXPECT_FALSE(access.findNext("y", false, true).found());
    widget.placeCaret(1);
    // Inserts 5 bytes, the three of 中 and two y, at byte 1 through the widget itself rather than
    // through EditorAccess.
    widget.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 5UL, "中yy");
    EXPECT_EQ(access.findNext("中y", false, true).start, 1);
    widget.undoEdit();
    // After the widget's own undo, the inserted text is gone for the find too.
    EXPECT_FALSE(access.findNext("y", false, true).found());
}

TEST_F(EditorAccessTest, EmptyNeedleFindsNothing) {
    load("abc");
    EXPECT_FALSE(access.findNext("", false, false).found());
    // An empty needle is a miss and resets the position to 1.
    EXPECT_EQ(access.findPosition(), 1);
}

// ---- replaceSelection

TEST_F(EditorAccessTest, ReplaceSelectionPutsTheCaretByItsOffset) {
    struct Case {
        const char* before;
        EditorPos selStart, selEnd;
        const char* insertUtf8;
        int offset;
        const char* after;
        EditorPos caret;
    };
    // The offset is one-based in UTF-8 bytes of the inserted text, and the caret goes to selection
    // start + offset - 1. So [点击]() with offset 10 puts the caret at byte 9, between ( and ).
    // Offset 0 puts it after the insertion, and a place inside a character moves back to that
    // character's start.
    const std::vector<Case> cases = {
        {"", 0, 0, "****", 3, "****", 2},           // between the second and third asterisk
        {"", 0, 0, "[点击]()", 10, "[点击]()", 9},  // inside the parentheses
        {"XYZ", 1, 2, "**", 2, "X**Z", 2},          // replacing a selection
        {"ab", 1, 1, "中文", 0, "a中文b", 7},       // no offset: after the insertion
        {"", 0, 0, "中中", 3, "中中", 0},           // would fall inside 中: moved to its start
        {"abc", 0, 3, "", 0, "", 0},                // nothing to insert: the selection goes
    };
    for (const Case& c : cases) {
        load(c.before);
        widget.selectRange(c.selStart, c.selEnd);
        const int changes = observer.changes;
        access.replaceSelectionUtf8(c.insertUtf8, c.offset);
        EXPECT_EQ(text(), c.after) << c.insertUtf8;
        EXPECT_EQ(widget.caretPos(), c.caret) << c.insertUtf8;
        EXPECT_EQ(widget.anchorPos(), c.caret) << c.insertUtf8;
        // Each replace, even one that only deletes, is exactly one observed change.
        EXPECT_EQ(observer.changes, changes + 1) << c.insertUtf8;
    }
}

// ---- setText and the bookkeeping

TEST_F(EditorAccessTest, SetTextKeepsEveryCharacterAndRunsTheBookkeeping) {
    // Covers a four-byte emoji, Hangul, a supplementary-plane ideograph, a no-break space, U+2028,
    // CR LF, a lone CR and a lone LF.
    const std::string text = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    access.setTextUtf8(text);
    EXPECT_EQ(access.wholeTextUtf8(), text);
    access.setTextUtf8("");
    EXPECT_EQ(access.wholeTextUtf8(), "");
    // Setting the empty text is still a change and is counted.
    EXPECT_EQ(observer.changes, 2);
}

TEST_F(EditorAccessTest, SetTextIsOneUndoStepUnlessTheHistoryIsReset) {
    load("first");
    access.setTextUtf8("second");
    // Without a mode, setText is one undo step that redo brings back.
    ASSERT_TRUE(access.canUndo());
    access.undo();
    EXPECT_EQ(text(), "first");
    access.redo();
    EXPECT_EQ(text(), "second");
    access.setTextUtf8("third", UndoMode::Reset);
    EXPECT_EQ(text(), "third");
    EXPECT_FALSE(access.canUndo());
}

TEST_F(EditorAccessTest, SetTextKeepsTheViewOfALongDocument) {
    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "行" + std::to_string(i) + "\r\n";
    load(lines);
    ASSERT_LT(widget.linesOnScreen(), 500);
    access.setFirstVisibleLine(500);
    access.setTextUtf8(lines);
    EXPECT_EQ(access.firstVisibleLine(), 500);
    // Within the first screen the view starts at the top again.
    access.setFirstVisibleLine(2);
    access.setTextUtf8(lines);
    EXPECT_EQ(access.firstVisibleLine(), 0);
}

TEST_F(EditorAccessTest, ReplaceTextWithoutBookkeepingLeavesTheBooksAlone) {
    load("abc");
    access.replaceTextWithoutBookkeeping("中文");
    EXPECT_EQ(text(), "中文");
    // The replacement reached the widget but not the observer.
    EXPECT_EQ(observer.changes, 0);
    access.setTextUtf8("x");
    EXPECT_EQ(observer.changes, 1);
    access.setChangeObserver(nullptr);
    // A null observer detaches the counter, so this change is not counted.
    access.setTextUtf8("y");
    EXPECT_EQ(observer.changes, 1);
}

TEST_F(EditorAccessTest, TypedCharactersRunTheBookkeepingThroughTheWidgetSignal) {
    // Connects the widget's characterTyped signal to EditorAccess; the key press below then counts
    // as exactly one change.
    QObject::connect(&widget, &ScintillaWidget::characterTyped, [this](int) { access.characterTyped(); });
    widget.takeFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&widget, &press);
    EXPECT_EQ(text(), "x");
    EXPECT_EQ(observer.changes, 1);
}

// ---- the widget's own operations

TEST_F(EditorAccessTest, WidgetOperationsInEditorPositionsAndLines) {
    load("一\r\n二二\r\n三");
    // 一, 二 and 三 take three bytes each and each line break takes two, so 3+2+6+2+3 = 16.
    EXPECT_EQ(access.textLength(), 16);
    EXPECT_EQ(access.lineCount(), 3);
    EXPECT_EQ(access.posFromLine(1), 5);
    EXPECT_EQ(access.lineFromPos(12), 1);
    EXPECT_EQ(access.lineFromPos(13), 2);
    access.goToLine(2);
    EXPECT_EQ(access.caretPos(), 13);
    access.setCaretPos(5);
    EXPECT_EQ(access.caretPos(), 5);
    access.selectAll();
    EXPECT_EQ(access.selectionStartPos(), 0);
    EXPECT_EQ(access.selectionEndPos(), 16);
    EXPECT_EQ(access.rangeUtf8(5, 11), "二二");

    access.setSavePoint();
    EXPECT_FALSE(access.isModified());
    access.replaceSelectionUtf8("x");
    EXPECT_TRUE(access.isModified());
    access.undo();
    // Undoing back to the save point makes the document unmodified again.
    EXPECT_FALSE(access.isModified());
    EXPECT_TRUE(access.canRedo());
    access.emptyUndoBuffer();
    // emptyUndoBuffer clears redo as well as undo.
    EXPECT_FALSE(access.canRedo());
    EXPECT_FALSE(access.canUndo());
}

}  // namespace
