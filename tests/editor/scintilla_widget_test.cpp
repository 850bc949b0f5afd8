// The QScintilla adapter itself (offscreen): its three fixes for large texts
// (accessibility, modification mask, input-method answers), its raw text
// access, its notifications and the style it applies.

#include <Qsci/qscilexercpp.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/CharIndex.h"
#include "editor/EditorStyle.h"
#include "support/ScintillaTestSupport.h"

using namespace qm;
using namespace qm::test;

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// ---- accessibility and modification notifications
//
// QScintilla's accessible text object counts characters from the start of
// the text after every repaint (when it exists for the widget) and after
// every insertion or deletion notification (whether it exists or not).
// Both must be out of reach.

TEST(ScintillaWidgetAccessibility, PlainAccessibleObjectWithoutTextInterface) {
    QsciScintilla stock;
    stock.show();
    QAccessibleInterface* stockAccessible = QAccessible::queryAccessibleInterface(&stock);
    ASSERT_NE(stockAccessible, nullptr);
    EXPECT_NE(stockAccessible->textInterface(), nullptr);  // what the widget would get otherwise

    ScintillaWidget widget;
    widget.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->textInterface(), nullptr);
}

// Types of the modification notifications an edit, an insertion in the
// middle, a deletion and an undo deliver.
template <typename Widget>
std::vector<int> modificationTypesOfEdits(Widget& widget) {
    std::vector<int> types;
    auto connection =
        QObject::connect(&widget, &QsciScintillaBase::SCN_MODIFIED,
                         [&](int, int type, const char*, int, int, int, int, int, int, int) { types.push_back(type); });
    widget.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 9UL, "中文abc");
    widget.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 3UL);
    widget.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "x");
    widget.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 3L);
    widget.SendScintilla(QsciScintillaBase::SCI_UNDO);
    QObject::disconnect(connection);
    return types;
}

bool carriesText(const std::vector<int>& types) {
    for (int type : types)
        if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) return true;
    return false;
}

TEST(ScintillaWidgetAccessibility, EditsDeliverNoNotificationThatCarriesText) {
    QsciScintilla stock;
    EXPECT_TRUE(carriesText(modificationTypesOfEdits(stock)));
    ScintillaWidget widget;
    const std::vector<int> types = modificationTypesOfEdits(widget);
    EXPECT_EQ(types.size(), 4u);
    EXPECT_FALSE(carriesText(types));
}

TEST(ScintillaWidgetNotifications, OnlyBeforeInsertAndBeforeDeleteArrive) {
    ScintillaWidget widget;
    EXPECT_EQ(widget.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK),
              QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE);

    std::vector<int> types;
    std::vector<std::pair<qint64, qint64>> inserts, deletes;
    QObject::connect(&widget, &QsciScintillaBase::SCN_MODIFIED,
                     [&](int, int type, const char*, int, int, int, int, int, int, int) { types.push_back(type); });
    QObject::connect(&widget, &ScintillaWidget::beforeInsert, [&](qint64 p, qint64 n) { inserts.push_back({p, n}); });
    QObject::connect(&widget, &ScintillaWidget::beforeDelete, [&](qint64 p, qint64 n) { deletes.push_back({p, n}); });

    const std::uint64_t changes = widget.changeCount();
    widget.replaceAllUtf8("abc", UndoMode::Record);
    widget.placeCaret(1);
    widget.replaceSelectionUtf8("中");
    widget.selectRange(0, 1);
    widget.replaceSelectionUtf8("");
    widget.undoEdit();

    for (int type : types)
        EXPECT_EQ(type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT), 0) << type;
    EXPECT_EQ(inserts, (std::vector<std::pair<qint64, qint64>>{{0, 3}, {1, 3}, {0, 1}}));
    EXPECT_EQ(deletes, (std::vector<std::pair<qint64, qint64>>{{0, 1}}));
    EXPECT_EQ(widget.changeCount(), changes + 4);
}

TEST(ScintillaWidgetNotifications, SavePointAndDisplayUpdates) {
    ScintillaWidget widget;
    widget.resize(400, 300);
    widget.show();
    int reached = 0, left = 0;
    std::vector<bool> updates;
    QObject::connect(&widget, &ScintillaWidget::savePointReached, [&] { ++reached; });
    QObject::connect(&widget, &ScintillaWidget::savePointLeft, [&] { ++left; });
    QObject::connect(&widget, &ScintillaWidget::displayUpdated, [&](bool content) { updates.push_back(content); });

    QApplication::processEvents();  // the first expose
    widget.replaceAllUtf8("abc", UndoMode::Reset);
    widget.markSavePoint();
    widget.viewport()->repaint();
    reached = left = 0;
    widget.replaceSelectionUtf8("x");
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(widget.modifiedSinceSavePoint());
    widget.viewport()->repaint();
    ASSERT_FALSE(updates.empty());
    EXPECT_TRUE(updates.back());

    widget.undoEdit();
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(widget.modifiedSinceSavePoint());
    widget.viewport()->repaint();
    widget.viewport()->repaint();
    updates.clear();
    widget.placeCaret(2);
    widget.viewport()->repaint();
    ASSERT_FALSE(updates.empty());
    EXPECT_FALSE(updates.back());  // a caret move is no content change
}

// ---- text access

TEST(ScintillaWidgetText, ReplaceAllKeepsEveryByteAndTheChosenHistory) {
    ScintillaWidget widget;
    const std::string bytes("a\0中", 5);
    widget.replaceAllUtf8(bytes, UndoMode::Record);
    EXPECT_EQ(widget.textUtf8(), bytes);
    EXPECT_EQ(widget.textLength(), 5);
    EXPECT_EQ(widget.rangeUtf8(1, 5), bytes.substr(1));
    EXPECT_EQ(widget.rangeUtf8(-5, 99), bytes);
    EXPECT_EQ(widget.rangeUtf8(4, 2), "");
    EXPECT_EQ(widget.caretPos(), 0);
    ASSERT_TRUE(widget.canUndoEdit());
    widget.undoEdit();
    EXPECT_EQ(widget.textUtf8(), "");

    widget.replaceAllUtf8("new", UndoMode::Reset);
    EXPECT_EQ(widget.textUtf8(), "new");
    EXPECT_FALSE(widget.canUndoEdit());
    // Collection is back on for the user's edits.
    widget.replaceSelectionUtf8("x");
    EXPECT_TRUE(widget.canUndoEdit());
}

TEST(ScintillaWidgetText, ViewsOfItsOwnTextCanBeWrittenBack) {
    ScintillaWidget widget;
    std::string large(1 << 20, 'a');
    large += "中文";
    widget.replaceAllUtf8(large, UndoMode::Reset);
    widget.placeCaret(3);
    widget.replaceSelectionUtf8(widget.textUtf8());  // the buffer grows while it is read
    EXPECT_EQ(widget.textUtf8(), large.substr(0, 3) + large + large.substr(3));
    widget.replaceAllUtf8(widget.rangeUtf8(widget.textLength() - 6, widget.textLength()), UndoMode::Record);
    EXPECT_EQ(widget.textUtf8(), "中文");
}

// The text read where it lies: the two parts join to the whole text, the
// first ends where the last edit left the buffer's gap, and the gap stays.
TEST(ScintillaWidgetText, TextInTwoPartsLeavesTheGapWhereTheLastEditLeftIt) {
    ScintillaWidget widget;
    EXPECT_EQ(widget.textInTwoParts().first.size() + widget.textInTwoParts().second.size(), 0u);
    widget.replaceAllUtf8("甲乙丙丁 text", UndoMode::Reset);
    widget.placeCaret(3);
    widget.replaceSelectionUtf8("x");
    const auto gap = [&] { return widget.SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION); };
    const long editedAt = gap();
    ASSERT_EQ(editedAt, 4) << "the gap follows the edit";
    const auto [before, after] = widget.textInTwoParts();
    EXPECT_EQ(gap(), editedAt);
    EXPECT_EQ(before, "甲x");
    EXPECT_EQ(std::string(before) + std::string(after), "甲x乙丙丁 text");
}

// ---- documents: plain until colouring asks for styles

// A keyword's style after colouring the whole text with the C++ lexer.
int styleAfterColouring(ScintillaWidget& widget, EditorPos pos) {
    widget.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    return static_cast<int>(widget.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}

TEST(ScintillaWidgetDocuments, PlainTextHasNoStyleBufferYetColouringWorksAfterTheSwitch) {
    ScintillaWidget widget;
    EXPECT_FALSE(widget.hasStyleBuffer());
    // The per-document settings survive the widget's own document switch.
    EXPECT_EQ(widget.SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE), QsciScintillaBase::SC_CP_UTF8);
    EXPECT_EQ(widget.lineBreakKind(), LineBreakKind::Windows);

    const std::string code = "int x; // 注释\r\nreturn x;";
    widget.replaceAllUtf8(code, UndoMode::Reset);
    // A lexer set with raw messages on the plain document colours nothing.
    widget.SendScintilla(QsciScintillaBase::SCI_SETLEXER, static_cast<unsigned long>(QsciScintillaBase::SCLEX_CPP));
    widget.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0UL, "int return");
    EXPECT_EQ(styleAfterColouring(widget, 0), 0) << "the fault the switch avoids";

    widget.setLineBreakKind(LineBreakKind::Unix, false);
    widget.selectRange(4, 6);
    widget.useStyledDocument();
    ASSERT_TRUE(widget.hasStyleBuffer());
    EXPECT_EQ(widget.textUtf8(), code);
    EXPECT_EQ(widget.anchorPos(), 4);
    EXPECT_EQ(widget.caretPos(), 6);
    EXPECT_EQ(widget.lineBreakKind(), LineBreakKind::Unix);
    widget.SendScintilla(QsciScintillaBase::SCI_SETLEXER, static_cast<unsigned long>(QsciScintillaBase::SCLEX_CPP));
    widget.SendScintilla(QsciScintillaBase::SCI_SETKEYWORDS, 0UL, "int return");
    EXPECT_EQ(styleAfterColouring(widget, 0), 5) << "SCE_C_WORD";
    EXPECT_EQ(styleAfterColouring(widget, 7), 2) << "SCE_C_COMMENTLINE";

    widget.useStyledDocument();  // nothing to do the second time
    EXPECT_EQ(styleAfterColouring(widget, 0), 5);
    widget.beginNewText(0);
    widget.appendNewText("int y;");
    widget.endNewText();
    EXPECT_FALSE(widget.hasStyleBuffer()) << "a new text is plain again";
    EXPECT_EQ(widget.lineBreakKind(), LineBreakKind::Unix);
}

TEST(ScintillaWidgetDocuments, QScintillaLexerGetsAStyledDocument) {
    ScintillaWidget widget;
    widget.replaceAllUtf8("int x;", UndoMode::Reset);
    QsciLexerCPP lexer;
    widget.setLexer(&lexer);
    EXPECT_TRUE(widget.hasStyleBuffer());
    EXPECT_EQ(styleAfterColouring(widget, 0), QsciLexerCPP::Keyword);
    widget.setLexer(nullptr);
}

// The saved state belongs to the document the text came from: a text that
// differs from its save point stays modified in the new document, and a
// save point set there counts as usual.
TEST(ScintillaWidgetDocuments, SwitchKeepsTheSavedState) {
    ScintillaWidget widget;
    int reached = 0;
    QObject::connect(&widget, &ScintillaWidget::savePointReached, [&] { ++reached; });
    widget.replaceAllUtf8("abc", UndoMode::Reset);
    widget.markSavePoint();
    reached = 0;
    widget.placeCaret(3);
    widget.replaceSelectionUtf8("d");
    ASSERT_TRUE(widget.modifiedSinceSavePoint());
    widget.useStyledDocument();
    EXPECT_TRUE(widget.modifiedSinceSavePoint());
    EXPECT_FALSE(widget.canUndoEdit()) << "the history starts afresh";
    widget.replaceSelectionUtf8("e");
    widget.undoEdit();
    EXPECT_TRUE(widget.modifiedSinceSavePoint()) << "back at the switch is not back at a save";
    EXPECT_EQ(reached, 0);
    widget.markSavePoint();
    EXPECT_FALSE(widget.modifiedSinceSavePoint());
    reached = 0;
    widget.replaceSelectionUtf8("f");
    widget.undoEdit();
    EXPECT_EQ(reached, 1) << "a real save point is reached again";
    EXPECT_EQ(widget.textUtf8(), "abcd");

    ScintillaWidget unchanged;
    unchanged.replaceAllUtf8("abc", UndoMode::Reset);
    unchanged.markSavePoint();
    unchanged.useStyledDocument();
    EXPECT_FALSE(unchanged.modifiedSinceSavePoint());
}

// Pieces may cut characters in two and hold NUL bytes: the text is their
// bytes in order, with no undo history, and the previous text is gone.
TEST(ScintillaWidgetDocuments, NewTextInPiecesKeepsEveryByte) {
    ScintillaWidget widget;
    widget.replaceAllUtf8("old text", UndoMode::Record);
    widget.placeCaret(3);
    const std::string whole = std::string("中文\0abc", 10) + std::string(100000, 'x') + "末";
    widget.beginNewText(16);  // less room than the text needs: the buffer grows
    for (std::size_t at = 0; at < whole.size(); at += 7) widget.appendNewText(std::string_view(whole).substr(at, 7));
    widget.endNewText();
    EXPECT_TRUE(widget.textUtf8() == whole);
    EXPECT_EQ(widget.caretPos(), 0);
    EXPECT_FALSE(widget.canUndoEdit());
    widget.replaceSelectionUtf8("y");
    EXPECT_TRUE(widget.canUndoEdit()) << "the user's edits are recorded again";
}

// Typing on a text that is one 5 MB line: a key press, an input-method
// commit and a backspace change exactly the bytes they name.
TEST(ScintillaWidgetText, TypingOnAFiveMegabyteLineKeepsTheTextExact) {
    std::string line;
    for (int i = 0; line.size() < 5'000'000; ++i) line += "汉字 mixed text " + std::to_string(i % 100) + "，";
    ScintillaWidget widget;
    widget.resize(400, 300);
    widget.beginNewText(line.size());
    widget.appendNewText(line);
    widget.endNewText();
    std::size_t at = line.size() / 2;  // the middle, moved onto a character's start
    while ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
    const auto middle = static_cast<EditorPos>(at);
    widget.placeCaret(middle);

    auto key = [&](Qt::Key code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &press);
    };
    key(Qt::Key_A, "a");
    QInputMethodEvent commit;
    commit.setCommitString(q("中"));
    QApplication::sendEvent(&widget, &commit);
    key(Qt::Key_Backspace, {});

    // Each step lays the whole line out again (seconds on a busy machine), so
    // the steps are few: one of each kind.
    std::string expected = line;
    expected.insert(static_cast<std::size_t>(middle), "a");
    EXPECT_EQ(widget.textLength(), static_cast<EditorPos>(expected.size()));
    EXPECT_TRUE(widget.textUtf8() == expected);
}

// ---- very long lines: short pieces of alternating styles, wrapped lines

// Mixed Chinese and ASCII text without a line break, `bytes` long or a few more.
std::string longLine(std::size_t bytes) {
    std::string line;
    for (int i = 0; line.size() < bytes; ++i) line += "汉字 mixed text " + std::to_string(i % 100) + "，";
    return line;
}

// The runs of one style in [from, to): what the widget measures as one piece.
struct Pieces {
    EditorPos longest = 0;
    bool startOnCharacters = true;
};

Pieces piecesOf(ScintillaWidget& widget, EditorPos from, EditorPos to) {
    widget.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    const std::string_view text = widget.textUtf8();
    Pieces pieces;
    EditorPos start = from;
    int style = -1;
    for (EditorPos pos = from; pos < to; ++pos) {
        const auto at = static_cast<int>(widget.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
        if (at != style) {
            if (isUtf8Continuation(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)])))
                pieces.startOnCharacters = false;
            start = pos;
            style = at;
        }
        pieces.longest = std::max(pieces.longest, pos + 1 - start);
    }
    return pieces;
}

// Runs the window events until `done` holds, for at most five seconds.
bool eventually(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// A text with a line of kLongLineBytes is cut into pieces under 30 bytes
// that start on characters from its first edit on, and stays so after every
// kind of edit; its bytes stay exactly as given. Other texts stay plain.
TEST(ScintillaWidgetLongLines, LongLinesAreCutIntoShortPiecesWithoutChangingAByte) {
    const std::string line = longLine(ScintillaWidget::kLongLineBytes + 1000);
    std::string expected = "第一行 short\r\n" + line + "\r\n末行";
    ScintillaWidget widget;
    widget.resize(400, 300);
    widget.replaceAllUtf8(expected, UndoMode::Reset);
    ASSERT_TRUE(widget.longLineLayout());
    EXPECT_TRUE(widget.hasStyleBuffer());
    EXPECT_EQ(widget.SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE), QsciScintillaBase::SC_WRAP_CHAR);

    const EditorPos middle = widget.posFromLine(1) + static_cast<EditorPos>(line.find("汉字", line.size() / 2));
    std::string beforeDeletion;
    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"typed in the middle",
         [&] {
             widget.placeCaret(middle);
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(&widget, &press);
             expected.insert(static_cast<std::size_t>(middle), "a");
         }},
        {"a character committed by the input method",
         [&] {
             QInputMethodEvent commit;
             commit.setCommitString(q("中"));
             QApplication::sendEvent(&widget, &commit);
             expected.insert(static_cast<std::size_t>(middle) + 1, "中");
         }},
        {"a backspace",
         [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
             QApplication::sendEvent(&widget, &press);
             expected.erase(static_cast<std::size_t>(middle) + 1, 3);
         }},
        {"a long paste",
         [&] {
             const std::string pasted = longLine(200);
             widget.replaceSelectionUtf8(pasted);
             expected.insert(static_cast<std::size_t>(middle) + 1, pasted);
         }},
        {"a deletion across pieces",
         [&] {
             beforeDeletion = expected;
             widget.selectRange(middle - 40, middle + 70);
             widget.replaceSelectionUtf8("");
             expected.erase(static_cast<std::size_t>(middle) - 40, 110);
         }},
        {"the deletion undone",
         [&] {
             widget.undoEdit();
             expected = beforeDeletion;
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply();
        ASSERT_TRUE(widget.textUtf8() == expected);
        const Pieces pieces = piecesOf(widget, widget.posFromLine(1), widget.posFromLine(2));
        EXPECT_LT(pieces.longest, 30);
        EXPECT_TRUE(pieces.startOnCharacters);
    }

    widget.replaceAllUtf8("短的\r\nshort", UndoMode::Reset);
    EXPECT_FALSE(widget.longLineLayout());
    EXPECT_EQ(widget.SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE), QsciScintillaBase::SC_WRAP_NONE);
    widget.beginNewText(0);
    widget.appendNewText(line);
    widget.endNewText();
    EXPECT_TRUE(widget.longLineLayout()) << "a text loaded in pieces";
    EXPECT_TRUE(widget.textUtf8() == line);
    widget.beginNewText(0);
    widget.appendNewText("短的");
    widget.endNewText();
    EXPECT_FALSE(widget.longLineLayout());
    EXPECT_FALSE(widget.hasStyleBuffer());
}

// Typing at the end of a long line keeps the caret, and so the typed text,
// in the window; the text's lines are counted as lines of the text, not as
// the wrapped lines on screen.
TEST(ScintillaWidgetLongLines, TheCaretStaysInViewAndLinesAreTheTextsLines) {
    const std::string line = longLine(4 * ScintillaWidget::kLongLineBytes);
    ScintillaWidget widget;
    widget.resize(400, 300);
    widget.show();
    std::string text = line;
    for (int i = 0; i < 100; ++i) text += "\r\nline " + std::to_string(i);
    widget.replaceAllUtf8(text, UndoMode::Reset);
    ASSERT_TRUE(widget.longLineLayout());
    widget.placeCaret(static_cast<EditorPos>(line.size()));
    for (const char* key : {"x", "y"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, key);
        QApplication::sendEvent(&widget, &press);
    }
    const auto caret = static_cast<unsigned long>(widget.caretPos());
    auto shown = [&] {
        return QPoint(static_cast<int>(widget.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret)),
                      static_cast<int>(widget.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret)));
    };
    // Lines are wrapped while the widget is idle.
    EXPECT_TRUE(eventually([&] { return widget.viewport()->rect().contains(shown()); }))
        << shown().x() << "," << shown().y();
    EXPECT_EQ(widget.rangeUtf8(static_cast<EditorPos>(line.size()), static_cast<EditorPos>(line.size()) + 2), "xy");

    EXPECT_EQ(widget.topVisibleLine(), 0) << "the view shows the end of the text's first line";
    widget.setTopVisibleLine(1);
    EXPECT_EQ(widget.topVisibleLine(), 1);
    EXPECT_EQ(widget.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE),
              widget.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, 1UL));
}

// ---- input method

class ScintillaWidgetInputMethod : public ::testing::Test {
protected:
    QVariant ask(Qt::InputMethodQuery query) { return widget.inputMethodQuery(query); }
    ScintillaWidget widget;
};

TEST_F(ScintillaWidgetInputMethod, SurroundingTextIsTheCaretLineWithUtf16Offsets) {
    // Line 1 starts at byte 14; 中文😀 is 10 bytes, 4 UTF-16 units.
    widget.replaceAllUtf8("第一行abc\r\n中文\xF0\x9F\x98\x80测试x\r\n末行", UndoMode::Reset);
    widget.placeCaret(24);
    EXPECT_EQ(ask(Qt::ImSurroundingText).toString(), q("中文\xF0\x9F\x98\x80测试x"));
    EXPECT_EQ(ask(Qt::ImCursorPosition).toInt(), 4);
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), 4);
    EXPECT_FALSE(ask(Qt::ImTextBeforeCursor).isValid());
    EXPECT_FALSE(ask(Qt::ImTextAfterCursor).isValid());

    widget.selectRange(17, 24);  // from after 中
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), 1);
    EXPECT_EQ(ask(Qt::ImCurrentSelection).toString(), q("文\xF0\x9F\x98\x80"));

    widget.selectRange(3, 24);  // anchor on the line above: clamped to this line's start
    EXPECT_EQ(ask(Qt::ImAnchorPosition).toInt(), 0);
    EXPECT_EQ(ask(Qt::ImCurrentSelection).toString(), q("中文\xF0\x9F\x98\x80"));

    // The same answers arrive through the query event Qt sends.
    widget.placeCaret(36);  // after 末
    QInputMethodQueryEvent event(Qt::ImSurroundingText | Qt::ImCursorPosition);
    QApplication::sendEvent(&widget, &event);
    EXPECT_EQ(event.value(Qt::ImSurroundingText).toString(), q("末行"));
    EXPECT_EQ(event.value(Qt::ImCursorPosition).toInt(), 1);
}

TEST_F(ScintillaWidgetInputMethod, VeryLongLineGivesAWindowOfWholeCharactersAroundTheCaret) {
    std::string line;
    for (int i = 0; i < 5000; ++i) line += "汉字a" + std::to_string(i % 10);  // 8 bytes per unit
    widget.replaceAllUtf8("first\r\n" + line + "\r\nlast", UndoMode::Reset);
    const EditorPos lineStart = 7;
    const EditorPos caret = lineStart + 8 * 2500 + 3;  // after 汉
    widget.placeCaret(caret);

    const QString surrounding = ask(Qt::ImSurroundingText).toString();
    const int cursor = ask(Qt::ImCursorPosition).toInt();
    const QString before = QString::fromUtf8(line.substr(0, static_cast<size_t>(caret - lineStart)));
    const QString after = QString::fromUtf8(line.substr(static_cast<size_t>(caret - lineStart)));
    EXPECT_LE(surrounding.toUtf8().size(), 2 * ScintillaWidget::kSurroundingBytes + 4);
    EXPECT_GT(surrounding.toUtf8().size(), ScintillaWidget::kSurroundingBytes);
    ASSERT_GT(cursor, 0);
    EXPECT_TRUE(before.endsWith(surrounding.left(cursor)));
    EXPECT_TRUE(after.startsWith(surrounding.mid(cursor)));
    EXPECT_FALSE(surrounding.contains(QChar::ReplacementCharacter));
}

// ---- appearance

TEST(ScintillaWidgetStyle, AppliesFontsColoursCaretAndLineNumbers) {
    SettingsStore settings = SettingsStore::withDefaults();
    settings.setInteger(SettingKey::TextColour, 0x112233);
    settings.setInteger(SettingKey::EditorBackgroundColour, 0x445566);
    settings.setInteger(SettingKey::LineNumberColour, 0x778899);
    settings.setInteger(SettingKey::LineNumberBackColour, 0xAABBCC);
    settings.setInteger(SettingKey::CaretColour, 0x0000FF);
    settings.setInteger(SettingKey::CaretWidth, 3);
    settings.setInteger(SettingKey::FontSize, 14);
    settings.setFlag(SettingKey::FontBold, true);
    settings.setInteger(SettingKey::LineNumberExtraWidth, 8);
    settings.setFlag(SettingKey::OwnContextMenu, true);

    ScintillaWidget widget;
    EditorAccess access(widget, settings);
    widget.replaceAllUtf8("1\r\n2\r\n3", UndoMode::Reset);
    access.applyStyle(settings);

    auto get = [&](unsigned message, unsigned long w = 0) { return widget.SendScintilla(message, w); };
    for (unsigned long style : {0UL, static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT)}) {
        EXPECT_EQ(get(QsciScintillaBase::SCI_STYLEGETFORE, style), 0x112233);
        EXPECT_EQ(get(QsciScintillaBase::SCI_STYLEGETBACK, style), 0x445566);
        EXPECT_EQ(get(QsciScintillaBase::SCI_STYLEGETSIZE, style), 14);
        EXPECT_EQ(get(QsciScintillaBase::SCI_STYLEGETBOLD, style), 1);
    }
    EXPECT_EQ(get(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER), 0x778899);
    EXPECT_EQ(get(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER), 0xAABBCC);
    EXPECT_EQ(get(QsciScintillaBase::SCI_GETCARETFORE), 0x0000FF);
    EXPECT_EQ(get(QsciScintillaBase::SCI_GETCARETWIDTH), 3);
    EXPECT_GT(get(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 12);
    EXPECT_EQ(get(QsciScintillaBase::SCI_GETMARGINWIDTHN, 1), 8);
    EXPECT_EQ(widget.contextMenuPolicy(), Qt::CustomContextMenu);

    settings.setFlag(SettingKey::ShowLineNumbers, false);
    settings.setFlag(SettingKey::OwnContextMenu, false);
    access.applyStyle(settings);
    EXPECT_EQ(get(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 0);
    EXPECT_EQ(get(QsciScintillaBase::SCI_GETMARGINWIDTHN, 1), 0);
    EXPECT_EQ(widget.contextMenuPolicy(), Qt::DefaultContextMenu);
}

}  // namespace
