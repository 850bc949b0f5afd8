/*
 * Exercises the archive browser against a real archive folder built by the rig. The folder holds
 * four entries whose second attribute alternates between asia and china, and favourite folders A
 * holding 1, 2, 3 and B holding 2. Tests open the browser on demand, find controls by accessible
 * name, pick tree nodes and list rows through Qt's models, and check results both in the listed
 * ids and by reloading the archive from disk. A scripted prompt, a scripted file dialog and an
 * in-memory clipboard answer for the user, so answers must be queued before the action that asks.
 * A progress watcher records progress dialogs through an application event filter, and the last
 * test reaches the browser from the main window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "archive/ArchiveBackup.h"
#include "archive/ArchiveBrowserModel.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "support/ArchiveRig.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ScriptedFileDialog.h"
#include "support/TestApplication.h"
#include "ui/ArchiveBrowser.h"
#include "ui/ArchiveBrowserWindows.h"
#include "ui/ArchiveFeature.h"
#include "ui/MainWindow.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Keeps clipboard text in a string so tests can read what the browser copied; hasText is false
// only for an empty string.
class RecordingClipboard : public ClipboardPort {
public:
    bool hasText() override { return !text_.empty(); }
    std::string text() override { return text_; }
    void setText(std::string_view utf8) override { text_ = std::string(utf8); }
    std::string contentAsPlainText() override { return text_; }

private:
    std::string text_;
};

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// Passes a UTF-8 literal through ansiLiteral to get the narrow form that archive fields, habits
// and prompt records are compared in.
std::string A(const char* utf8) {
    return ansiLiteral(utf8);
}

// Matches on accessible name, not object name, and returns the first hit in findChildren order, or
// nullptr.
template <typename W>
W* named(QWidget& in, const char* utf8) {
    for (W* w : in.findChildren<W*>())
        if (w->accessibleName() == u(utf8)) return w;
    return nullptr;
}

QStringList topLabels(QTreeWidget& tree) {
    QStringList labels;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) labels << tree.topLevelItem(i)->text(0);
    return labels;
}

// Exact label at any depth; the first hit wins, so a label used twice resolves to the first node
// found.
QTreeWidgetItem* itemLabelled(QTreeWidget& tree, const QString& label) {
    const QList<QTreeWidgetItem*> found = tree.findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// The browser over a real archive folder with four entries, folders A and B.
class ArchiveBrowserTest : public ::testing::Test {
protected:
    ArchiveBrowserTest() {
        for (int i = 1; i <= 4; ++i)
            rig.add("e" + std::to_string(i), i % 2 ? "asia" : "china", "body " + std::to_string(i));
        rig.archive->newFolder("A");
        rig.archive->newFolder("B");
        rig.archive->addMembers("A", {1, 2, 3});
        rig.archive->addMembers("B", {2});
    }
    ArchiveBrowser& open() {
        // The browser has no parent and sits in a QPointer, which becomes null when the window
        // destroys itself on close; a second call replaces the pointer.
        browser = new ArchiveBrowser(
            ArchiveBrowserPorts{*rig.archive, model, habits, rig.prompt, files, clipboard, request, rig.dir.path()},
            nullptr);
        browser->show();
        return *browser;
    }
    // Both accessors dereference the lookup, so open must have been called first.
    QTreeWidget& tree() { return *named<QTreeWidget>(*browser, "分类"); }
    QTreeView& list() { return *named<QTreeView>(*browser, "条目"); }
    void click(const QString& label) {
        QTreeWidgetItem* item = itemLabelled(tree(), label);
        ASSERT_TRUE(item) << label.toStdString();
        // Making the node current is what changes the list in these tests.
        tree().setCurrentItem(item);
    }
    // Ids in the order the list shows them, so sort and paste order can be checked.
    std::vector<int> listedIds() {
        std::vector<int> ids;
        for (const ArchiveRow& r : browser->rows()) ids.push_back(r.id);
        return ids;
    }
    std::vector<int> members(const std::string& folder) {
        // Favourites are reloaded on each call, so the result is what the archive wrote; an
        // unknown folder gives an empty list.
        rig.archive->loadFavourites();
        for (const FavouriteFolder& f : rig.archive->favourites())
            if (f.name == folder) return f.members;
        return {};
    }
    void selectRows(std::initializer_list<int> rows) {
        QItemSelectionModel& selection = *list().selectionModel();
        // rows must not be empty. The current index moves to the first row with NoUpdate, then the
        // selection is cleared and rebuilt, so exactly the given rows end up selected.
        selection.setCurrentIndex(list().model()->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
        selection.clearSelection();
        for (int r : rows)
            selection.select(list().model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Types a name into the tree's in-place editor and ends the edit.
    void typeInPlace(const char* utf8) {
        QLineEdit* editor = nullptr;
        // QTRY_VERIFY polls until the in-place editor exists and is visible. After Return, events
        // are processed twice so that work queued during the first pass also runs before the
        // caller checks.
        QTRY_VERIFY((editor = tree().findChild<QLineEdit*>()) && editor->isVisible());
        editor->setText(u(utf8));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QApplication& app = test::application();
    test::ArchiveRig rig;
    HabitStore habits{rig.dir / "Habit.ini"};
    ScriptedFileDialog files;
    RecordingClipboard clipboard;
    ArchiveOpenRequest request;
    ArchiveBrowserModel model{*rig.archive};
    QPointer<ArchiveBrowser> browser;

    // Once the window has deleted itself the QPointer is null, and deleting null does nothing.
    ~ArchiveBrowserTest() override { delete browser.data(); }
};

TEST_F(ArchiveBrowserTest, ControlsAreFoundByTheirCaptionsAndTheTreeHasTheLiteralNodes) {
    ArchiveBrowser& b = open();
    EXPECT_EQ(b.windowTitle(), u("Zerva库"));
    for (const char* caption : {"菜单", "刷新", "文本片段模式"}) EXPECT_TRUE(named<QToolButton>(b, caption)) << caption;
    EXPECT_TRUE(named<QLineEdit>(b, "搜索关键字"));
    EXPECT_TRUE(named<QPushButton>(b, "搜索"));
    const char* const options[] = {"名称", "标签", "时间", "内容"};
    for (int i = 0; i < 4; ++i) {
        QCheckBox* option = named<QCheckBox>(b, options[i]);
        ASSERT_TRUE(option) << options[i];
        // Only the fourth search option starts unchecked.
        EXPECT_EQ(option->isChecked(), i < 3) << options[i];
    }
    // The first root's label ends in a space, and the last root carries the entry count.
    EXPECT_EQ(topLabels(tree()),
              (QStringList{u("时间分类 "), u("标签分类"), u("星级分类"), u("收藏夹"), u("全部 (4)")}));
    QStringList headers;
    for (int c = 0; c < list().model()->columnCount(); ++c)
        headers << list().model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{u("文件名"), u("星级"), u("标签"), u("时间"), u("大小")}));
    EXPECT_EQ(list().header()->sectionSize(0), 200);
    EXPECT_EQ(list().selectionMode(), QAbstractItemView::ExtendedSelection);

    click(u("全部 (4)"));
    EXPECT_EQ(listedIds(), (std::vector<int>{1, 2, 3, 4}));
    // Column 4 of row 0 is the size of "body 1": six bytes.
    EXPECT_EQ(list().model()->index(0, 4).data().toString(), u("6 字节"));
    click(u("时间分类 "));
    EXPECT_EQ(listedIds(), (std::vector<int>{1, 2, 3, 4})) << "a root leaves the list";
    click(u("china"));
    // Only entries 2 and 4 carry china; folder A then lists its members 1, 2 and 3.
    EXPECT_EQ(listedIds(), (std::vector<int>{2, 4}));
    click(u("A"));
    EXPECT_EQ(listedIds(), (std::vector<int>{1, 2, 3}));

    // Each call on the same column flips the order, starting with descending.
    b.sortColumn(1);
    EXPECT_EQ(listedIds(), (std::vector<int>{3, 2, 1})) << "the first click sorts descending";
    b.sortColumn(1);
    EXPECT_EQ(listedIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ArchiveBrowserTest, SearchNodeAppearsForAMatchAndDisappearsWithoutOne) {
    ArchiveBrowser& b = open();
    // The keyword E3 finds entry e3, so name matching ignores case. A hit adds a sixth root at
    // index 5, selects it and lists the result.
    named<QLineEdit>(b, "搜索关键字")->setText(QStringLiteral("E3"));
    QTest::mouseClick(named<QPushButton>(b, "搜索"), Qt::LeftButton);
    ASSERT_EQ(tree().topLevelItemCount(), 6);
    EXPECT_EQ(tree().topLevelItem(5)->text(0), u("搜索 (E3)"));
    EXPECT_EQ(tree().currentItem(), tree().topLevelItem(5)) << "the search node is selected";
    EXPECT_EQ(listedIds(), (std::vector<int>{3}));
    EXPECT_FALSE(named<QWidget>(b, "搜索进度")->isVisible());

    // With names off and contents on, "body 4" matches only the body of entry 4.
    named<QCheckBox>(b, "名称")->setChecked(false);
    named<QCheckBox>(b, "内容")->setChecked(true);
    named<QLineEdit>(b, "搜索关键字")->setText(QStringLiteral("body 4"));
    b.runSearch();
    EXPECT_EQ(listedIds(), (std::vector<int>{4})) << "found in the body only";

    named<QLineEdit>(b, "搜索关键字")->setText(QStringLiteral("nowhere"));
    // A search with no hit removes the search node, leaving the five fixed roots.
    b.runSearch();
    EXPECT_EQ(tree().topLevelItemCount(), 5);
    named<QLineEdit>(b, "搜索关键字")->clear();
    b.runSearch();
    EXPECT_EQ(tree().topLevelItemCount(), 5) << "an empty keyword does nothing";
}

TEST_F(ArchiveBrowserTest, CutCopyPasteBetweenFoldersAndIntoANodeThatIsNoFolder) {
    ArchiveBrowser& b = open();
    click(u("A"));
    // Rows 0 and 2 of folder A are ids 1 and 3.
    selectRows({0, 2});
    EXPECT_EQ(b.selectedIds(), (std::vector<int>{1, 3}));
    b.cutEntries();
    // {1, 2, 3} without {1, 3} leaves {2}.
    EXPECT_EQ(members("A"), (std::vector<int>{2})) << "A loses them at the cut";
    EXPECT_EQ(listedIds(), (std::vector<int>{2}));
    click(u("全部 (4)"));
    // Pasting onto the all-entries root changes no folder.
    b.pasteEntries();
    EXPECT_EQ(members("B"), (std::vector<int>{2})) << "not a folder: nothing pasted";
    click(u("B"));
    b.pasteEntries();
    // Pasted ids are appended in their order after B's existing 2.
    EXPECT_EQ(members("B"), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(listedIds(), (std::vector<int>{2, 1, 3}));

    // Row 0 of B is id 2, which A already holds.
    selectRows({0});
    b.copyEntries();
    click(u("A"));
    b.pasteEntries();
    EXPECT_EQ(members("A"), (std::vector<int>{2})) << "an ID the folder holds stays once";
    EXPECT_EQ(members("B"), (std::vector<int>{2, 1, 3})) << "copying leaves the source";
}

TEST_F(ArchiveBrowserTest, FoldersAreCreatedRenamedAndDeletedInPlace) {
    ArchiveBrowser& b = open();
    click(u("收藏夹"));
    // A new folder under the favourites root. A name that already exists brings one message and
    // leaves the edit open, so the next name can be typed.
    b.newFolder();
    typeInPlace("A");
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    EXPECT_EQ(rig.prompt.asked()[0].text, A("该名称已存在"));
    typeInPlace("C");
    EXPECT_EQ(members("C"), std::vector<int>{});
    ASSERT_TRUE(itemLabelled(tree(), u("C")));
    EXPECT_EQ(tree().currentItem()->text(0), u("C"));

    click(u("A"));
    // F2 starts renaming the current folder.
    QTest::keyClick(&tree(), Qt::Key_F2);
    typeInPlace("A");
    EXPECT_EQ(rig.prompt.asked().size(), 1u) << "renaming to the same name ends without a message";
    EXPECT_FALSE(tree().findChild<QLineEdit*>() && tree().findChild<QLineEdit*>()->isVisible());

    click(u("A"));
    // Renaming from code: a clash with B brings its own message, then Z succeeds and keeps A's
    // members.
    b.renameFolder();
    typeInPlace("B");
    ASSERT_EQ(rig.prompt.asked().size(), 2u);
    EXPECT_EQ(rig.prompt.asked()[1].text, A("重命名失败：该名称已存在"));
    typeInPlace("Z");
    EXPECT_EQ(members("Z"), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(itemLabelled(tree(), u("A")));

    // Ok is queued before Delete asks. A became Z, C was added and Z is deleted, so B and C
    // remain: two folders.
    rig.prompt.answerConfirm(ConfirmResult::Ok);
    click(u("Z"));
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_FALSE(itemLabelled(tree(), u("Z")));
    rig.archive->loadFavourites();
    EXPECT_EQ(rig.archive->favourites().size(), 2u);
}

TEST_F(ArchiveBrowserTest, EntriesAreRenamedInPlaceEditedInPropertiesAndDeleted) {
    ArchiveBrowser& b = open();
    click(u("全部 (4)"));
    // Row 1 is entry 2. The name reaches the archive only once the edit commits, so the check
    // polls.
    selectRows({1});
    b.renameCurrent();
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = list().findChild<QLineEdit*>()) && editor->isVisible());
    editor->setText(QStringLiteral("second"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(rig.archive->readField(2, A("文件名")), std::string("second"));

    b.openProperties();
    auto* props = b.findChild<ArchivePropertiesWindow*>();
    ASSERT_TRUE(props);
    EXPECT_EQ(props->windowTitle(), u("属性 - second (ID:2 )"));
    named<QLineEdit>(*props, "名称:")->clear();
    // An empty name is refused with a message, and the window stays open for a second try.
    QTest::mouseClick(named<QPushButton>(*props, "确定"), Qt::LeftButton);
    EXPECT_EQ(rig.prompt.asked().back().text, A("名称不能为空"));
    named<QLineEdit>(*props, "名称:")->setText(QStringLiteral("zweite"));
    named<QLineEdit>(*props, "标签:")->setText(QStringLiteral("x|y"));
    QTest::mouseClick(named<QPushButton>(*props, "确定"), Qt::LeftButton);
    EXPECT_EQ(rig.archive->readField(2, A("文件名")), "zweite");
    EXPECT_EQ(rig.archive->readField(2, A("标签")), "x|y");
    // After OK the list is rebuilt, with the new name in the same row.
    EXPECT_EQ(list().model()->index(1, 0).data().toString(), QStringLiteral("zweite")) << "re-listed";

    // The clipboard gets "body 2", the body of entry 2.
    b.copyEntryText(2);
    EXPECT_EQ(clipboard.text(), "body 2");

    // Cancel keeps all four entries. Ok with the Delete key then removes the selected entry 2,
    // leaving 1, 3 and 4.
    rig.prompt.answerConfirm(ConfirmResult::Cancel);
    b.deleteSelected();
    EXPECT_EQ(rig.archive->count(), 4);
    rig.prompt.answerConfirm(ConfirmResult::Ok);
    QTest::keyClick(&list(), Qt::Key_Delete);
    EXPECT_EQ(rig.archive->count(), 3);
    EXPECT_EQ(listedIds(), (std::vector<int>{1, 3, 4}));
}

TEST_F(ArchiveBrowserTest, OpeningFillsTheRequestAndTheHabitsAreKeptAtClose) {
    ArchiveBrowser& b = open();
    click(u("全部 (4)"));
    selectRows({2});
    // Row 2 is entry 3; opening only fills the pending request.
    b.openCurrent();
    ASSERT_TRUE(request.pending());
    EXPECT_EQ(request.entry.id, 3);
    EXPECT_EQ(request.path, rig.body(2));

    // The fragment mode button writes its habit at once. Opacity, size and the selected node are
    // written when the window closes.
    named<QToolButton>(b, "文本片段模式")->click();
    EXPECT_EQ(habits.read("ZERVA", A("文本片段模式")), "1");
    b.setOpacityPercent(60);
    b.close();
    // Polls until the QPointer turns null.
    QTRY_VERIFY2(!browser, "closing destroys the window");
    const ArchiveBrowserHabits kept = ArchiveBrowserHabits::load(habits.file());
    EXPECT_EQ(kept.opacityPercent, 60);
    EXPECT_TRUE(kept.fragmentMode);
    EXPECT_GT(kept.width, 0);
    ASSERT_GE(kept.selectedNode, 0);

    // A second browser restores the node selected at closing, fragment mode and 60 percent
    // opacity.
    ArchiveBrowser& again = open();
    EXPECT_EQ(tree().currentItem()->text(0), u("全部 (4)")) << "the node selected at closing";
    EXPECT_EQ(listedIds(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(again.fragmentMode());
    EXPECT_NEAR(again.windowOpacity(), 0.6, 0.01);
}

TEST_F(ArchiveBrowserTest, MainMenuListsLibrariesAndTheDebugItemEnablesClearingTheIndex) {
    const fs::path other = rig.dir / "other-library";
    fs::create_directories(other);
    // A third external library set in the habits appears in the main menu under its folder name.
    habits.write("ZERVA", A("外部库3"), other.string());
    ArchiveBrowser& b = open();
    // The menu is filled when it is about to show, so the signal is emitted before its actions are
    // read.
    emit b.mainMenu()->aboutToShow();
    QStringList captions;
    QAction* clearIndex = nullptr;
    for (QAction* a : b.mainMenu()->actions()) {
        captions << a->text();
        if (a->text() == u("·清空引索（危险！）")) clearIndex = a;
    }
    for (const char* c : {"&Q 刷新", "默认库", "other-library", "库管理", "&E 备份\\还原\\导入", "&D 调试"})
        EXPECT_TRUE(captions.contains(u(c))) << c;
    ASSERT_TRUE(clearIndex);
    // Clearing the index stays disabled until the debug window has been opened.
    EXPECT_FALSE(clearIndex->isEnabled());

    // Library 3 is the empty folder, so the all-entries root reads 0; library 0 brings the four
    // entries back.
    b.selectLibrary(3);
    EXPECT_EQ(rig.archive->folder(), other);
    EXPECT_EQ(tree().topLevelItem(4)->text(0), u("全部 (0)"));
    b.selectLibrary(0);
    EXPECT_EQ(tree().topLevelItem(4)->text(0), u("全部 (4)"));

    b.openDebugWindow();
    emit b.mainMenu()->aboutToShow();
    for (QAction* a : b.mainMenu()->actions())
        if (a->text() == u("·清空引索（危险！）")) EXPECT_TRUE(a->isEnabled());
}

TEST_F(ArchiveBrowserTest, APreviewFollowsASingleSelectionAndTheSimpleEditorWritesTheBody) {
    ArchiveBrowser& b = open();
    // Entry 2 gets tags x|y before listing; the preview shows them split by spaces.
    rig.archive->updateEntry(2, "e2", {}, 0, 0, "x|y", rig.now);
    click(u("全部 (4)"));
    list().setFocus();
    const QRect second = list().visualRect(list().model()->index(1, 0));
    // A click in the middle of row 1 selects that single row, which brings up the preview.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_TRUE(b.preview()->isVisible());
    QStringList texts;
    for (QLabel* label : b.preview()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u("标签:x | y"))) << texts.join('/').toStdString();
    EXPECT_TRUE(texts.contains(u("body 2")));
    EXPECT_TRUE(texts.contains(u("ID:2")));
    b.sortColumn(2);
    EXPECT_FALSE(b.preview()->isVisible()) << "a column click closes it";

    selectRows({0});
    b.openQuickEditor();
    auto* editor = b.findChild<ArchiveQuickEditor*>();
    ASSERT_TRUE(editor);
    const int id = b.rows()[0].id;
    editor->text()->setPlainText(QStringLiteral("new\nlines"));
    ASSERT_TRUE(editor->save());
    // Saving writes the body file but leaves the entry's time as it was.
    EXPECT_EQ(test::contentOf(rig.archive->bodyPath(id)), "new\nlines");
    EXPECT_EQ(rig.archive->entry(id)->time, rig.now) << "the time is not touched";

    // CR LF bodies keep their line breaks; a body the editor saved as UTF-8
    // does not survive the code page and is shown read-only.
    const std::pair<std::string, bool> bodies[] = {{"a\r\nb", true}, {"\xef\xbb\xbf\xe4\xb8\xad", false}};
    // Each body is written straight to disk and opened in a new editor. Whatever the editor shows,
    // the file must end with exactly the bytes written, CR LF included.
    for (const auto& [bytes, writable] : bodies) {
        ASSERT_TRUE(writeFileAtomic(rig.archive->bodyPath(id), bytes));
        auto* again = new ArchiveQuickEditor(*rig.archive, rig.prompt, id, &b);
        EXPECT_EQ(named<QPushButton>(*again, "保存")->isEnabled(), writable);
        EXPECT_EQ(again->text()->isReadOnly(), !writable);
        if (writable) {
            // Shown with plain newlines, saved back with CR LF.
            EXPECT_EQ(again->text()->toPlainText(), QStringLiteral("a\nb"));
            ASSERT_TRUE(again->save());
        }
        EXPECT_EQ(test::contentOf(rig.archive->bodyPath(id)), bytes);
        delete again;
    }
}

TEST_F(ArchiveBrowserTest, SmallWindowsWriteThroughTheArchive) {
    ArchiveBrowser& b = open();

    // "+ 加入收藏夹": the root is no folder.
    click(u("全部 (4)"));
    selectRows({3});
    b.openAddToFavourites();
    auto* add = b.findChild<AddToFavouritesWindow*>();
    ASSERT_TRUE(add);
    // Top item 0 is the favourites root, which is refused. Its child 1 is B, which receives entry
    // 4 from row 3, giving {2, 4}.
    add->folders()->setCurrentItem(add->folders()->topLevelItem(0));
    QTest::mouseClick(named<QPushButton>(*add, "加入"), Qt::LeftButton);
    EXPECT_EQ(rig.prompt.asked().back().text, A("未选择收藏夹"));
    add->folders()->setCurrentItem(add->folders()->topLevelItem(0)->child(1));
    QTest::mouseClick(named<QPushButton>(*add, "加入"), Qt::LeftButton);
    EXPECT_EQ(members("B"), (std::vector<int>{2, 4}));

    // "库管理": a folder chosen with "..." is written by "确定".
    files.answer(rig.dir / "lib");
    b.openLibraryManager();
    auto* libraries = b.findChild<LibraryManagerWindow*>();
    ASSERT_TRUE(libraries);
    // The default library field shows the rig's folder.
    EXPECT_EQ(named<QLineEdit>(*libraries, "默认库:")->text().toStdString(), rig.folder().string());
    named<QToolButton>(*libraries, "外部库2: ...")->click();
    EXPECT_EQ(files.asked().back().title, A("选中一个Zerva库文件夹的路径"));
    QTest::mouseClick(named<QPushButton>(*libraries, "确定"), Qt::LeftButton);
    // OK writes the chosen folder under the second external library key.
    EXPECT_EQ(habits.read("ZERVA", A("外部库2")), (rig.dir / "lib").string());

    // "备份 Zerva数据库": back up, then import the backup into the same archive.
    b.openBackupWindow();
    auto* backup = b.findChild<ArchiveBackupWindow*>();
    ASSERT_TRUE(backup);
    const fs::path zip = rig.dir / "backup.zip";
    named<QLineEdit>(*backup, "备份到:")->setText(QString::fromStdString(zip.string()));
    QTest::mouseClick(named<QPushButton>(*backup, "备份"), Qt::LeftButton);
    // Backup and import run in the background; each is given up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backup->running(); }, 30000));
    ASSERT_TRUE(fs::exists(zip));
    EXPECT_EQ(rig.prompt.asked().back().title, A("备份成功！"));
    named<QLineEdit>(*backup, "导入:")->setText(QString::fromStdString(zip.string()));
    QTest::mouseClick(named<QPushButton>(*backup, "导入"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backup->running(); }, 30000));
    // Importing the backup into the same archive adds its four entries again, 4 + 4 = 8, and the
    // tree's count follows.
    EXPECT_EQ(rig.archive->count(), 8);
    EXPECT_EQ(tree().topLevelItem(4)->text(0), u("全部 (8)")) << "the tree is rebuilt";

    // "标签从属设置": saved relations rebuild the tag branch.
    auto* relations = new TagRelationsWindow(*rig.archive, rig.prompt, &b);
    relations->text()->setPlainText(QStringLiteral("china:asia"));
    QTest::mouseClick(named<QPushButton>(*relations, "保存"), Qt::LeftButton);
    EXPECT_EQ(relations->result(), QDialog::Accepted);
    EXPECT_EQ(rig.archive->readTagRelations(), "china:asia");
    delete relations;
}

// Every progress window shown: its accessible name and title, its modality,
// and whether it stood at its maximum when it went away.
class ProgressWatch : public QObject {
public:
    // One record for each progress dialog: name, title and modality taken at show, then value
    // against maximum and the maximum taken at hide.
    struct Seen {
        QString name, title;
        Qt::WindowModality modality = Qt::NonModal;
        bool endedAtMaximum = false;
        int maximum = 0;
    };
    std::vector<Seen> seen;

protected:
    // A Show starts a new record and a Hide completes the last one, so records pair up only while
    // dialogs do not overlap. Returning false lets every event reach its target.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* dialog = qobject_cast<QProgressDialog*>(object);
        if (dialog && event->type() == QEvent::Show)
            seen.push_back({dialog->accessibleName(), dialog->windowTitle(), dialog->windowModality()});
        if (dialog && event->type() == QEvent::Hide && !seen.empty()) {
            seen.back().endedAtMaximum = dialog->value() == dialog->maximum();
            seen.back().maximum = dialog->maximum();
        }
        return false;
    }
};

TEST_F(ArchiveBrowserTest, BackupThroughTheMenuShowsItsProgressAndEndsWithTheSuccessMessage) {
    ArchiveBrowser& b = open();
    ProgressWatch watch;
    // Installed on the application so it sees events of dialogs created anywhere inside the
    // browser.
    app.installEventFilter(&watch);
    emit b.mainMenu()->aboutToShow();
    QAction* item = nullptr;
    for (QAction* a : b.mainMenu()->actions())
        if (a->text() == u("&E 备份\\还原\\导入")) item = a;
    ASSERT_TRUE(item);
    item->trigger();
    auto* window = b.findChild<ArchiveBackupWindow*>();
    ASSERT_TRUE(window);
    const fs::path zip = rig.dir / "menu-backup.zip";
    named<QLineEdit>(*window, "备份到:")->setText(QString::fromStdString(zip.string()));
    QTest::mouseClick(named<QPushButton>(*window, "备份"), Qt::LeftButton);
    // running is still true right after the click, so the backup goes on after the click returns.
    EXPECT_TRUE(window->running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->running(); }, 30000));
    app.removeEventFilter(&watch);

    ASSERT_EQ(watch.seen.size(), 1u);
    const ProgressWatch::Seen& progress = watch.seen.front();
    EXPECT_EQ(progress.name, u("正在备份 Zerva库"));
    EXPECT_EQ(progress.title, progress.name);
    EXPECT_EQ(progress.modality, Qt::ApplicationModal);
    EXPECT_TRUE(progress.endedAtMaximum);
    EXPECT_GE(progress.maximum, 5) << "the database, root.dat and four bodies are packed";

    ASSERT_TRUE(fs::exists(zip));
    const ScriptedPrompt::Asked& told = rig.prompt.asked().back();
    EXPECT_EQ(told.title, A("备份成功！"));
    EXPECT_EQ(told.icon, MessageIcon::Information);
    // The message starts with the zip path, CR LF, and the zip's size with thousands separators
    // from withThousands.
    EXPECT_TRUE(told.text.starts_with(A("已备份到：") + zip.string() + "\r\n" +
                                      ArchiveBackup::withThousands(static_cast<long long>(fs::file_size(zip))) +
                                      A("字节(")))
        << told.text;
    // The temporary folder is gone once the backup has ended.
    EXPECT_FALSE(fs::exists(rig.dir / "temp_zip"));
}

// Opened from the main window: the archive command, built-in 1006 and Ctrl+Shift+S.
TEST_F(ArchiveBrowserTest, ADamagedArchiveFileIsSaidAtOnceWithTheOfferOfARestore) {
    // The archive is closed before its database file is replaced by 8192 identical bytes, so the
    // browser meets a file it cannot open.
    rig.archive->close();
    ASSERT_TRUE(writeFileAtomic(rig.folder() / "ZervaBase.dat", std::string(8192, '\x5a')));
    // Ok is queued so that the confirmation opens the backup window.
    rig.prompt.answerConfirm(ConfirmResult::Ok);
    open();
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    const ScriptedPrompt::Asked& asked = rig.prompt.asked()[0];
    EXPECT_EQ(asked.kind, ScriptedPrompt::Kind::Confirm);
    // The confirmation carries the archive's own problem text.
    EXPECT_NE(asked.text.find(rig.archive->openProblemText()), std::string::npos) << asked.text;
    // Yes opens the backup window; a rebuild asks no second time.
    QTRY_VERIFY(browser->findChild<ArchiveBackupWindow*>());
    // A refresh rebuilds without asking a second time.
    QTest::mouseClick(named<QToolButton>(*browser, "刷新"), Qt::LeftButton);
    EXPECT_EQ(rig.prompt.asked().size(), 1u);
}

TEST(ArchiveBrowserInMainWindow, CommandAndBuiltinOpenItAndFragmentModeInsertsAtTheCaret) {
    QApplication& app = test::application();
    (void)app;
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    MainWindow window(settings);
    window.resize(1000, 700);
    window.show();
    window.document().newDocument();
    ArchiveFeature* feature = ArchiveFeature::of(window);
    ASSERT_TRUE(feature);
    const int id = feature->archive().addEntry("snippet", 0, 0, "INSERTED", "", {2024, 1, 1, 0, 0, 0});
    // The first entry in a fresh data home gets id 1.
    ASSERT_EQ(id, 1);

    // The archive command creates the browser. Later, Ctrl+Shift+S, extension 1006 and the two
    // toolbar buttons only hide or show that same instance.
    EXPECT_TRUE(window.runCommand(FeatureCommand::Archive));
    ArchiveBrowser* browser = feature->browser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible());
    browser->activateWindow();
    // The shortcut is sent only after the browser has become the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    QTest::keyClick(browser, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(browser->isVisible()) << "Ctrl+Shift+S hides it";
    EXPECT_TRUE(window.extensions().run(1006));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(feature->browser(), browser) << "one instance";
    QToolButton* top = named<QToolButton>(window, "Zerva");
    QToolButton* left = named<QToolButton>(window, "Zerva 库");
    ASSERT_TRUE(top && left);
    top->click();
    EXPECT_FALSE(browser->isVisible()) << "the top bar's button toggles it";
    left->click();
    EXPECT_TRUE(browser->isVisible()) << "so does the left column's";
    EXPECT_EQ(feature->browser(), browser);

    // "ab" goes in at the caret. With fragment mode on, opening the entry and taking the request
    // insert its body after it instead of opening a document.
    window.editor().replaceSelectionUtf8("ab");
    const fs::path before = window.document().path();
    named<QToolButton>(*browser, "文本片段模式")->click();
    QTreeWidget& tree = *named<QTreeWidget>(*browser, "分类");
    tree.setCurrentItem(itemLabelled(tree, u("全部 (1)")));
    QTreeView& list = *named<QTreeView>(*browser, "条目");
    list.setCurrentIndex(list.model()->index(0, 0));
    browser->openCurrent();
    // openCurrent only fills the request; taking it is what changes the editor.
    feature->takeOpenRequest();
    EXPECT_EQ(window.editor().wholeTextUtf8(), "abINSERTED");
    EXPECT_EQ(window.document().path(), before);
    EXPECT_EQ(window.document().archiveEntryId(), -1) << "the document's link is unchanged";
}

}  // namespace
}  // namespace qm
