// The locate window "定位" over the real QScintilla widget, offscreen: the
// marker buttons, a jump, the help window and the wizard button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "editor/EditorAccess.h"
#include "editor/EditorLocateTarget.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/ScanWait.h"
#include "support/TestApplication.h"
#include "ui/LocateWindow.h"

using namespace qm;

namespace {

// Counts textChanged calls, so tests can check that one edit reports exactly one change and that a
// refused action reports none.
struct CountingObserver : TextChangeObserver {
    int changes = 0;
    void textChanged() override { ++changes; }
};

class LocateWindowTest : public ::testing::Test {
protected:
    LocateWindowTest() {
        widget.resize(400, 300);
        // Every change made through access is reported to the counter.
        access.setChangeObserver(&changes);
    }
    void load(std::string_view utf8) { widget.replaceAllUtf8(utf8, UndoMode::Reset); }
    std::string text() const { return std::string(widget.textUtf8()); }
    std::string selection() const {
        return std::string(widget.rangeUtf8(widget.selectionStartPos(), widget.selectionEndPos()));
    }
    QPushButton* button(const QString& name) {
        for (auto* b : window.findChildren<QPushButton*>())
            if (b->accessibleName() == name) return b;
        ADD_FAILURE() << "no button " << name.toStdString();
        return nullptr;
    }
    QPushButton* refreshButton(LocatePage page) {
        // The page enum doubles as the tab index, and each page has its own button with the object
        // name "刷新".
        return window.pages()->widget(static_cast<int>(page))->findChild<QPushButton*>(QStringLiteral("刷新"));
    }
    // "刷新" and its scan to the end.
    void refresh(LocatePage page) {
        refreshButton(page)->click();
        // Waits for the scan the click started, because the lists are filled only when it ends.
        test::finishScan(window.scan());
    }
    QStringList captions(LocatePage page) {
        QStringList out;
        for (int i = 0; i < window.list(page)->count(); ++i) out << window.list(page)->item(i)->text();
        return out;
    }
    void doubleClick(LocatePage page, int row) {
        QListWidget* list = window.list(page);
        // Emits the list's signal directly, which is the same path a real double-click takes into
        // the window.
        emit list->itemDoubleClicked(list->item(row));
    }

    QApplication& app = test::application();  // before any widget
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess access{widget, settings};
    CountingObserver changes;
    EditorLocateTarget target{access};
    QString exported = QStringLiteral("第[0-9]+章");
    // The wizard callback answers at once with `exported`, so the wizard button fills the
    // expression box without further input.
    LocateWindow window{target, [this](std::function<void(const QString&)> exportTo) { exportTo(exported); }};
};

}  // namespace

TEST_F(LocateWindowTest, WindowPagesAndCaptions) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("定位"));
    // The window is 210 of 255 opaque.
    EXPECT_NEAR(window.windowOpacity(), 210.0 / 255.0, 0.01);
    ASSERT_EQ(window.pages()->count(), 5);
    EXPECT_EQ(window.pages()->tabText(0), QStringLiteral("标记"));
    EXPECT_EQ(window.pages()->tabText(3), QStringLiteral("章节"));
    // Every button has an accessible name, and button() relies on that to find them.
    for (auto* b : window.findChildren<QAbstractButton*>()) EXPECT_FALSE(b->accessibleName().isEmpty());
    for (int page = 0; page < 5; ++page) EXPECT_NE(refreshButton(static_cast<LocatePage>(page)), nullptr) << page;
}

TEST_F(LocateWindowTest, AddMarkerWithASelectionThenDeleteAndDeleteAll) {
    load("甲乙丙\r\n丁戊");
    // Positions are UTF-8 bytes: 甲 takes bytes 0 to 3, so the range 3..6 is 乙.
    widget.selectRange(3, 6);  // 乙
    button(QStringLiteral("添加 定位标记"))->click();
    EXPECT_EQ(text(), "甲<<: >丙\r\n丁戊");
    // The marker replaces the selection and leaves its blank name selected, so the next typing
    // names it; all of this is one reported change.
    EXPECT_EQ(selection(), " ");
    EXPECT_EQ(changes.changes, 1);
    // Typing names the marker.
    access.replaceSelectionUtf8("一");
    // Puts the caret at the end of the text in bytes, so the second marker goes at the very end.
    widget.placeCaret(static_cast<EditorPos>(text().size()));
    button(QStringLiteral("添加 定位标记"))->click();
    access.replaceSelectionUtf8("二");
    EXPECT_EQ(text(), "甲<<:一>丙\r\n丁戊<<:二>");
    EXPECT_TRUE(captions(LocatePage::Markers).isEmpty());  // not until "刷新"

    window.pages()->setCurrentIndex(0);
    refresh(LocatePage::Markers);
    EXPECT_EQ(captions(LocatePage::Markers), (QStringList{"<<:一>", "<<:二>"}));

    // A jump selects the marker's name.
    doubleClick(LocatePage::Markers, 1);
    EXPECT_EQ(selection(), "二");

    // Delete without a chosen row does nothing.
    window.list(LocatePage::Markers)->setCurrentRow(-1);
    const int before = changes.changes;
    button(QStringLiteral("删除 定位标记"))->click();
    EXPECT_EQ(changes.changes, before);

    window.list(LocatePage::Markers)->setCurrentRow(0);
    button(QStringLiteral("删除 定位标记"))->click();
    EXPECT_EQ(text(), "甲丙\r\n丁戊<<:二>");
    EXPECT_EQ(captions(LocatePage::Markers), (QStringList{"<<:二>"}));

    load("<<:a>1<<:b>2<<:c>3");
    refresh(LocatePage::Markers);
    ASSERT_EQ(window.list(LocatePage::Markers)->count(), 3);
    const int beforeAll = changes.changes;
    // Removes all three markers in one change and empties the list.
    button(QStringLiteral("删除全部标记"))->click();
    EXPECT_EQ(text(), "123");
    EXPECT_EQ(changes.changes, beforeAll + 1);
    EXPECT_EQ(window.list(LocatePage::Markers)->count(), 0);
    // The deletion is one step of the widget's undo too.
    access.undo();
    EXPECT_EQ(text(), "<<:a>1<<:b>2<<:c>3");
}

// Typed after "刷新": the listed place now holds other bytes; the delete
// and the jump are refused, the window says why, and the file keeps 中 whole.
TEST_F(LocateWindowTest, AStaleMarkerIsNeitherDeletedNorSelected) {
    load("中<<:名>文\n");
    refresh(LocatePage::Markers);
    widget.placeCaret(0);
    // One byte inserted before the marker shifts every position the list holds by one.
    access.replaceSelectionUtf8("X");
    window.list(LocatePage::Markers)->setCurrentRow(0);
    const int before = changes.changes;
    button(QStringLiteral("删除 定位标记"))->click();
    EXPECT_EQ(text(), "X中<<:名>文\n");
    EXPECT_EQ(changes.changes, before);
    EXPECT_EQ(window.noticeLine()->text().toStdString(), LocateModel::staleNotice());
    doubleClick(LocatePage::Markers, 0);
    EXPECT_EQ(selection(), "");
    // A fresh refresh reads the new positions, after which the delete works and the notice clears.
    refresh(LocatePage::Markers);
    window.list(LocatePage::Markers)->setCurrentRow(0);
    button(QStringLiteral("删除 定位标记"))->click();
    EXPECT_EQ(text(), "X中文\n");
    EXPECT_TRUE(window.noticeLine()->text().isEmpty());
}

TEST_F(LocateWindowTest, ParagraphAndChapterJumps) {
    load("第一章\n正文\n\n第二章\n正文");
    refresh(LocatePage::Paragraphs);
    EXPECT_EQ(captions(LocatePage::Paragraphs), (QStringList{"段落:1", "段落:2"}));
    doubleClick(LocatePage::Paragraphs, 1);
    // Counting bytes, 第一章 is 9 plus \n and 正文 is 6 plus \n, so the blank line starts at 17, which
    // is line index 2 counting from 0.
    EXPECT_EQ(widget.caretPos(), 17);  // the blank line
    EXPECT_EQ(widget.lineFromPos(widget.caretPos()), 2);
    EXPECT_EQ(selection(), "");

    refresh(LocatePage::Chapters);
    EXPECT_EQ(captions(LocatePage::Chapters), (QStringList{"第一章", "第二章"}));
    EXPECT_EQ(window.totalLabel()->text(), QStringLiteral("总数:2"));
    doubleClick(LocatePage::Chapters, 1);
    EXPECT_EQ(selection(), "第二章");
    // The blank line's \n sits at 17, so 第二章 begins at 18.
    EXPECT_EQ(widget.selectionStartPos(), 18);
}

TEST_F(LocateWindowTest, CustomPageWizardAndRefresh) {
    load("第12章 第3章");
    // This calls refresh without clicking; with an empty expression box, the custom page lists
    // nothing.
    window.refresh(LocatePage::Custom);  // empty box: nothing
    EXPECT_EQ(window.list(LocatePage::Custom)->count(), 0);
    button(QStringLiteral("正则表达式向导"))->click();
    EXPECT_EQ(window.expressionBox()->text(), exported);
    refresh(LocatePage::Custom);
    EXPECT_EQ(captions(LocatePage::Custom), (QStringList{"第12章", "第3章"}));
}

TEST_F(LocateWindowTest, HelpOpensOnThePageOfItsButton) {
    button(QStringLiteral("什么是章节定位？"))->click();
    ASSERT_NE(window.helpWindow(), nullptr);
    EXPECT_EQ(window.helpWindow()->windowTitle(), QStringLiteral("定位帮助"));
    // Each help button opens the help on its own page: 3 for chapters, 0 for markers.
    EXPECT_EQ(window.helpWindow()->pages()->currentIndex(), 3);
    button(QStringLiteral("什么是定位标记？"))->click();
    EXPECT_EQ(window.helpWindow()->pages()->currentIndex(), 0);
}
