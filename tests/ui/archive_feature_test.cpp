/*
 * Drives the archive feature through a real MainWindow built from default settings inside a
 * temporary data home. Each test calls open() first: it creates, sizes and shows the window, and
 * only then looks up the feature, so feature stays null until that call. Tests click the floating
 * save button, call the editor-menu hooks, emit drag signals and set open requests. They then
 * check the document's state, the body files under the data root, the stored entry fields and the
 * habit store that the feature reads at start and writes back at close.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/TestApplication.h"
#include "ui/ArchiveFeature.h"
#include "ui/ContextMenu.h"
#include "ui/MainWindow.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

class ArchiveFeatureTest : public ::testing::Test {
protected:
    // Replaces any earlier window and refreshes feature from the new one. A test that reads habits
    // at start, such as the offset and hidden-button cases, must write them before calling this.
    MainWindow& open() {
        window = std::make_unique<MainWindow>(settings);
        window->resize(1200, 800);
        window->show();
        feature = ArchiveFeature::of(*window);
        return *window;
    }
    // The entries the feature registered for the editor's menu. The main
    // window offers them to features only; the test looks through that door.
    ContextMenuHooks& hooks() { return ((FeatureHost&)*window).contextMenuHooks(); }
    // Key clicks go to the editor widget, so the text passes through the same input path as typing
    // and lands in the current document.
    void type(const char* utf8) { QTest::keyClicks(&window->editorWidget(), QString::fromUtf8(utf8)); }
    // Both section and key pass through ansiLiteral, matching how the window stores its own
    // habits; used to read the button offsets written when the window closes.
    std::string windowHabit(const char* key) const { return habits.read(ansiLiteral("QUILLMERE"), ansiLiteral(key)); }
    // Path of the n-th body file under the data root's box folder, e.g. body(0) is
    // .../box/[0].txt; the checks below expect entry id 1 to be written to body(0).
    fs::path body(int n) const { return DataRoot::root() / "Zerva" / "box" / ("[" + std::to_string(n) + "].txt"); }

    // Members are built in declaration order, so the shared application is obtained before the
    // data home, the stores and any window.
    QApplication& app = test::application();
    test::DataHome home;
    HabitStore habits;
    SettingsStore settings = SettingsStore::withDefaults();
    std::unique_ptr<MainWindow> window;
    // Set only by open(); it stays null before that call.
    ArchiveFeature* feature = nullptr;
};

// The first click adds the document as entry 1 without touching the saved flag. The second click
// updates that same entry, so the count stays 1, and it saves through the document writer, which
// sets saved and moves the path to body(0).
TEST_F(ArchiveFeatureTest, TheButtonAddsTheDocumentThenUpdatesTheSameEntry) {
    MainWindow& w = open();
    ASSERT_TRUE(feature);
    ASSERT_TRUE(feature->button());
    EXPECT_TRUE(feature->button()->isVisible());
    // A non-empty accessible name keeps the icon-only button reachable by assistive tools.
    EXPECT_FALSE(feature->button()->accessibleName().isEmpty());
    // Starting from a new document fixes the encoding the byte checks below expect.
    w.document().newDocument();
    const std::string name = w.document().name();
    type("hello ");
    // Inserted straight into the editor rather than by key clicks, so the body must carry a
    // multibyte UTF-8 sequence.
    w.editor().replaceSelectionUtf8("\xe4\xb8\xad");  // 中
    QTest::mouseClick(feature->button(), Qt::LeftButton);
    EXPECT_EQ(w.document().archiveEntryId(), 1);
    // The document name is held in ANSI and converted to UTF-8 here before it is compared with the
    // Qt title.
    EXPECT_TRUE(w.windowTitle().endsWith(QString::fromUtf8(ansiToUtf8(name)) + QStringLiteral(" (Zerva库ID:1)")))
        << w.windowTitle().toStdString();
    // The body is written in the document's encoding: a new document's
    // UTF-8 without a mark.
    EXPECT_EQ(contentOf(body(0)), "hello \xe4\xb8\xad");
    EXPECT_FALSE(w.document().saved()) << "adding leaves the saved flag";

    // One more character makes the second write differ, so an update of the body can be told from
    // the first add.
    type("!");
    QTest::mouseClick(feature->button(), Qt::LeftButton);
    // Still 1: the second click updates the entry tied to the document instead of adding a new
    // one.
    EXPECT_EQ(feature->archive().count(), 1);
    // The update goes through the document writer, in the new document's
    // encoding: UTF-8 without a mark.
    EXPECT_EQ(contentOf(body(0)), "hello \xe4\xb8\xad!");
    EXPECT_TRUE(w.document().saved());
    EXPECT_EQ(w.document().archiveEntryId(), 1);
    EXPECT_EQ(w.document().path(), body(0));
}

TEST_F(ArchiveFeatureTest, EditorMenuEntriesFillThePanelAndToggleTheButton) {
    MainWindow& w = open();
    w.document().newDocument();
    type("pick me");
    // Selects the first four characters of "pick me", giving "pick" for both menu entries.
    w.editor().selectChars(0, 4);
    hooks().archiveUseAsTitle();
    ASSERT_TRUE(feature->panel());
    EXPECT_TRUE(feature->panel()->isVisible());
    EXPECT_EQ(feature->panel()->nameField().text(), QStringLiteral("pick"));
    // The pointer is elsewhere (it chose the menu item): the hover check
    // keeps the panel the menu showed until the pointer has been on it.
    QCursor::setPos(w.mapToGlobal(QPoint(5, w.height() - 5)));
    feature->hoverCheck();
    EXPECT_TRUE(feature->panel()->isVisible());
    QCursor::setPos(feature->panel()->mapToGlobal(feature->panel()->rect().center()));
    feature->hoverCheck();
    EXPECT_TRUE(feature->panel()->isVisible());
    // The pointer has now been on the panel and leaves again while the editor takes focus; only
    // this sequence lets hoverCheck hide it.
    QCursor::setPos(w.mapToGlobal(QPoint(5, w.height() - 5)));
    w.editorWidget().setFocus();
    feature->hoverCheck();
    EXPECT_FALSE(feature->panel()->isVisible()) << "seen and left: hidden as after a hover";
    hooks().archiveAddAsTag();
    EXPECT_TRUE(feature->panel()->isVisible());
    // The tag entry is added with a leading "|" separator: "pick" becomes "|pick".
    EXPECT_EQ(feature->panel()->tagsField().currentText(), QStringLiteral("|pick"));

    ASSERT_TRUE(hooks().archiveButtonVisible());
    EXPECT_TRUE(hooks().archiveButtonVisible());
    // Each toggle flips visibility and the enabled state of the button, and writes the new state
    // to the habit store as "0" or "1".
    hooks().archiveToggleButton();
    EXPECT_FALSE(hooks().archiveButtonVisible());
    EXPECT_FALSE(feature->button()->isEnabled());
    EXPECT_EQ(habits.read("ZERVA", ansiLiteral("使用ZERVAMINI按键")), "0");
    hooks().archiveToggleButton();
    EXPECT_TRUE(hooks().archiveButtonVisible());
    EXPECT_EQ(habits.read("ZERVA", ansiLiteral("使用ZERVAMINI按键")), "1");

    // Stores the name and tags filled in above as entry 1, since no entry was added earlier in
    // this test.
    hooks().archiveSave();
    EXPECT_EQ(feature->archive().readField(1, ansiLiteral("文件名")), "pick");
    EXPECT_EQ(feature->archive().readField(1, ansiLiteral("标签")), "|pick");
}

TEST_F(ArchiveFeatureTest, OffsetsAreReadAtStartMovedByADragAndWrittenAtClose) {
    // Written before open() so the window reads these offsets when it places the button at start.
    habits.write(ansiLiteral("QUILLMERE"), ansiLiteral("zervaMINI窗口相对左边"), "30");
    habits.write(ansiLiteral("QUILLMERE"), ansiLiteral("zervaMINI窗口相对顶边"), "-10");
    MainWindow& w = open();
    ArchiveSaveButton* button = feature->button();
    ASSERT_TRUE(button);
    // The left offset is measured leftward from a 20 px right margin: with an offset of 30 the
    // button sits 30 px further left than the margin alone would put it.
    EXPECT_EQ(button->x(), w.width() - 20 - button->width() - 30);
    const int top = button->y();
    // A drag of (-15, 5) adds 15 to the left offset (30 to 45) because that offset grows leftward.
    // The top offset drops by 5 (-10 to -15) while y grows by 5.
    emit button->dragged(QPoint(-15, 5));
    EXPECT_EQ(feature->offsetLeft(), 45);
    EXPECT_EQ(feature->offsetTop(), -15);
    EXPECT_EQ(button->x(), w.width() - 20 - button->width() - 45);
    EXPECT_EQ(button->y(), top + 5);
    // A new document marked saved lets close() go through without pending edits; the close is what
    // writes the offsets.
    w.document().newDocument();
    w.document().markSaved();
    ASSERT_TRUE(w.close());
    EXPECT_EQ(windowHabit("zervaMINI窗口相对左边"), "45");
    EXPECT_EQ(windowHabit("zervaMINI窗口相对顶边"), "-15");

    // The hook still works on the closed window object and sets both offsets back to zero.
    hooks().archiveResetButton();
    EXPECT_EQ(feature->offsetLeft(), 0);
    EXPECT_EQ(feature->offsetTop(), 0);
}

TEST_F(ArchiveFeatureTest, AHiddenButtonStaysHiddenAtStart) {
    // With the habit at "0" before the window starts, no button is created at all, so button()
    // returns null rather than a hidden widget.
    habits.write("ZERVA", ansiLiteral("使用ZERVAMINI按键"), "0");
    open();
    EXPECT_FALSE(feature->button());
    EXPECT_FALSE(hooks().archiveButtonVisible());
}

TEST_F(ArchiveFeatureTest, OpenRequestsOpenTheEntryOrInsertItsText) {
    MainWindow& w = open();
    // The first entry added to an empty archive gets id 1; its body text is "abc".
    const int id = feature->archive().addEntry("note", 0, 2, "abc", "t", {2024, 5, 15, 12, 0, 0});
    ASSERT_EQ(id, 1);

    w.document().newDocument();
    type("xy");
    // With this habit at "1", taking the request inserts the entry text into the current document:
    // "xy" becomes "xyabc". The document is not tied to the entry (id -1) and the request is
    // cleared.
    habits.write("ZERVA", ansiLiteral("文本片段模式"), "1");
    feature->openRequest() = ArchiveOpenRequest::forEntry(feature->archive(), id);
    // Taken directly here; the second request below is left for the window's timer.
    feature->takeOpenRequest();
    EXPECT_EQ(w.editor().wholeTextUtf8(), "xyabc");
    EXPECT_EQ(w.document().archiveEntryId(), -1);
    EXPECT_FALSE(feature->openRequest().pending());

    habits.write("ZERVA", ansiLiteral("文本片段模式"), "0");
    // The document is marked saved first, so opening the entry replaces it without unsaved edits
    // in the way.
    w.document().markSaved();
    feature->openRequest() = ArchiveOpenRequest::forEntry(feature->archive(), id);
    // The main window's timer takes it.
    QTRY_VERIFY_WITH_TIMEOUT(!feature->openRequest().pending(), 2000);
    EXPECT_EQ(w.editor().wholeTextUtf8(), "abc");
    EXPECT_EQ(w.document().archiveEntryId(), id);
    // Opening the whole entry makes its body file, body(0) for id 1, the document's path.
    EXPECT_EQ(w.document().path(), body(0));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("note (Zerva库ID:1)"))) << w.windowTitle().toStdString();
    ASSERT_TRUE(feature->panel());
    // The panel exists after the open, but its name field is left empty.
    EXPECT_TRUE(feature->panel()->nameField().text().isEmpty());
}

}  // namespace
}  // namespace qm
