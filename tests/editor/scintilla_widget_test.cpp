// The QScintilla adapter itself (offscreen): its three fixes for large texts
// (accessibility, modification mask, input-method answers), its raw text
// access, its notifications and the style it applies.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QInputMethodQueryEvent>

#include <string>
#include <utility>
#include <vector>

#include "support/ScintillaTestSupport.h"
#include "editor/EditorStyle.h"

using namespace qm;
using namespace qm::test;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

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
    auto connection = QObject::connect(&widget, &QsciScintillaBase::SCN_MODIFIED,
                                       [&](int, int type, const char*, int, int, int, int, int, int, int) {
                                           types.push_back(type);
                                       });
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
