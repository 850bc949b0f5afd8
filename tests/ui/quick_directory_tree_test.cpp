// The quick-directory tree and the list "最近打开的文件" as widgets
// (offscreen): content, buttons, the tree menu's items and actions, keeping
// the selection over a refresh, opening by double-click.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "base/DataRoot.h"
#include "codec/TextCodec.h"
#include "recent/PathList.h"
#include "support/DataHome.h"
#include "support/ScriptedFileDialog.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/QuickDirectoryTree.h"
#include "ui/RecentFilesList.h"

namespace qm {
namespace {
namespace fs = std::filesystem;

using test::application;

// Creates any missing parent folders, then writes a single "x", so the file exists and is not
// empty.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The recent and favourite lists hold paths in this converted form: the tests compare
// `read().front().path` against `ansi(...)`, never against a UTF-8 string.
std::string ansi(const fs::path& p) {
    return utf8ToAnsi(p.string());
}

// Reads only the direct children, in tree order, so a grandchild (for example 甲.txt under 收藏/一)
// never shows up in its grandparent's labels.
QStringList labels(const QTreeWidgetItem* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
    return out;
}

// Each test starts from a fresh data home. It holds `docs`, with two files and an empty `sub`, and
// the favourite folder 收藏, with 一/甲.txt, 二.txt, the empty folder 空 and a symlink back to 收藏
// itself. b.txt is added to the recent list after a.txt, so it is the newest.
class QuickDirectoryTreeTest : public ::testing::Test {
protected:
    QuickDirectoryTreeTest() {
        // The user data folder is created before any entry is added to the recent or favourite
        // lists below.
        fs::create_directories(DataRoot::userData());
        touch(docs / "a.txt");
        touch(docs / "b.txt");
        fs::create_directories(docs / "sub");
        touch(fav / "一" / "甲.txt");
        touch(fav / "二.txt");
        fs::create_directories(fav / "空");
        // The symlink `loop` points back at the favourite folder, which makes a cycle. The first
        // test still expects 一 to list only 甲.txt.
        fs::create_directory_symlink(fav, fav / "一" / "loop");
        RecentFiles().add(ansi(docs / "a.txt"));
        RecentFiles().add(ansi(docs / "b.txt"));
        FavouriteFiles().add(ansi(fav));
    }

    // The hooks only record calls in `opened` and `shownFolders`. `documentPath` makes the
    // current-directory node list `docs`. `finishBuilding` is called so the tree is complete
    // before any assertion, since building can otherwise go on in steps.
    std::unique_ptr<QuickDirectoryTree> makeTree() {
        QuickDirectoryHooks hooks;
        hooks.openFile = [this](const fs::path& p) { opened.push_back(p); };
        hooks.documentPath = [this] { return documentPath; };
        hooks.showFolder = [this](const fs::path& p) { shownFolders.push_back(p); };
        auto tree = std::make_unique<QuickDirectoryTree>(dialogs, hooks);
        tree->finishBuilding();
        return tree;
    }
    // By the first test, index 0 is the recent files, 1 the favourites and 2 the current
    // directory.
    QTreeWidgetItem* top(QuickDirectoryTree& tree, int index) { return tree.treeWidget()->topLevelItem(index); }
    // Searches direct children only and returns the first exact match, or nullptr. It is used for
    // a.txt, which appears under both the recent and the current-directory nodes.
    static QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& label) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == label) return parent->child(i);
        return nullptr;
    }
    // Searches the whole tree and returns the first exact match in tree order. A label that
    // repeats would resolve to its first occurrence, so the tests use it only for unique names.
    QTreeWidgetItem* find(QuickDirectoryTree& tree, const QString& label) {
        auto found = tree.treeWidget()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The tree menu for `item`: object name -> (visible, enabled).
    std::map<std::string, std::pair<bool, bool>> menuFor(QuickDirectoryTree& tree, QTreeWidgetItem* item) {
        // The item is made current first because `buildMenu` reads the selection when the menu is
        // built; later selection changes do not retarget an already built menu.
        tree.treeWidget()->setCurrentItem(item);
        std::unique_ptr<QMenu> menu(tree.buildMenu(nullptr));
        std::map<std::string, std::pair<bool, bool>> out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) out[a->objectName().toStdString()] = {a->isVisible(), a->isEnabled()};
        return out;
    }
    // Selects the item, builds the menu and fires the named action. `finishBuilding` then
    // completes the refresh the action started, before any assertion.
    void trigger(QuickDirectoryTree& tree, QTreeWidgetItem* item, const char* name) {
        tree.treeWidget()->setCurrentItem(item);
        std::unique_ptr<QMenu> menu(tree.buildMenu(nullptr));
        menu->findChild<QAction*>(QString::fromUtf8(name))->trigger();
        tree.finishBuilding();
    }

    // Declared first so that QApplication exists before any widget. `docs` and `fav` are built
    // from `home`, which is declared before them.
    QApplication& app = application();
    test::DataHome home;
    fs::path docs = home / "docs";
    fs::path fav = home / "收藏";
    fs::path documentPath = docs / "a.txt";
    // Dialog answers are set with `answer()` before an action runs, and each request is recorded
    // in `asked()`.
    ScriptedFileDialog dialogs;
    std::vector<fs::path> opened;
    std::vector<fs::path> shownFolders;
};

TEST_F(QuickDirectoryTreeTest, ShowsTheThreeTopNodesWithTheirContentAndOnlyRecentExpanded) {
    auto tree = makeTree();
    ASSERT_EQ(tree->treeWidget()->topLevelItemCount(), 3);
    EXPECT_EQ(top(*tree, 0)->text(0), QString::fromUtf8("最近文件"));
    EXPECT_EQ(top(*tree, 1)->text(0), QString::fromUtf8("收藏夹"));
    EXPECT_EQ(top(*tree, 2)->text(0), QString::fromUtf8("当前目录"));
    // Newest first: b.txt, added last, leads.
    EXPECT_EQ(labels(top(*tree, 0)), (QStringList{"b.txt", "a.txt"}));
    EXPECT_EQ(labels(top(*tree, 1)), QStringList{QString::fromUtf8("收藏")});
    QStringList favourite = labels(top(*tree, 1)->child(0));
    // Sorted before comparing because the folder listing's order is not fixed.
    favourite.sort();
    EXPECT_EQ(favourite, (QStringList{QString::fromUtf8("一"), QString::fromUtf8("二.txt")}));
    EXPECT_EQ(labels(find(*tree, QString::fromUtf8("一"))), QStringList{QString::fromUtf8("甲.txt")});
    QStringList current = labels(top(*tree, 2));
    current.sort();
    EXPECT_EQ(current, (QStringList{"a.txt", "b.txt"})) << "files only";
    EXPECT_TRUE(top(*tree, 0)->isExpanded());
    EXPECT_FALSE(top(*tree, 1)->isExpanded());
    EXPECT_FALSE(top(*tree, 2)->isExpanded());

    // Each button expands its own top node and collapses the others.
    tree->findChild<QPushButton*>(QString::fromUtf8("快捷目录_按钮_收藏夹"))->click();
    EXPECT_FALSE(top(*tree, 0)->isExpanded());
    EXPECT_TRUE(top(*tree, 1)->isExpanded());
    tree->findChild<QPushButton*>(QString::fromUtf8("快捷目录_按钮_当前目录"))->click();
    EXPECT_FALSE(top(*tree, 1)->isExpanded());
    EXPECT_TRUE(top(*tree, 2)->isExpanded());
}

TEST_F(QuickDirectoryTreeTest, TheTreeMenuFollowsTheSelectedNode) {
    auto tree = makeTree();
    using State = std::pair<bool, bool>;  // visible, enabled
    // child(0) of the recent node is b.txt, the newest entry.
    auto recentMenu = menuFor(*tree, top(*tree, 0)->child(0));
    EXPECT_EQ(recentMenu["open"], State(true, true));
    EXPECT_EQ(recentMenu["&E 添加到收藏"], State(true, true));
    EXPECT_EQ(recentMenu["&X 移除记录"], State(true, true));
    EXPECT_FALSE(recentMenu["&R 添加收藏文件"].first);
    EXPECT_FALSE(recentMenu["&A 添加收藏文件夹"].first);

    auto favouritesMenu = menuFor(*tree, top(*tree, 1));
    EXPECT_FALSE(favouritesMenu["open"].first);
    EXPECT_EQ(favouritesMenu["&R 添加收藏文件"], State(true, true));
    EXPECT_EQ(favouritesMenu["&A 添加收藏文件夹"], State(true, true));
    EXPECT_FALSE(favouritesMenu["&E 添加到收藏"].second);
    EXPECT_FALSE(favouritesMenu["&X 移除记录"].second);

    auto insideMenu = menuFor(*tree, find(*tree, QString::fromUtf8("甲.txt")));
    EXPECT_TRUE(insideMenu["open"].first);
    EXPECT_TRUE(insideMenu["&R 添加收藏文件"].first);
    EXPECT_FALSE(insideMenu["&X 移除记录"].second);
    EXPECT_FALSE(insideMenu["&E 添加到收藏"].second);

    auto currentMenu = menuFor(*tree, top(*tree, 2));
    EXPECT_FALSE(currentMenu["open"].first);
    EXPECT_FALSE(currentMenu["&R 添加收藏文件"].first);
    EXPECT_EQ(currentMenu["&Q 刷新"], State(true, true));

    tree->treeWidget()->setCurrentItem(top(*tree, 0)->child(0));
    std::unique_ptr<QMenu> menu(tree->buildMenu(nullptr));
    // The "open" action's text is the full path of the selected file, here docs/b.txt.
    EXPECT_EQ(menu->findChild<QAction*>("open")->text().toStdString(), (docs / "b.txt").string());
}

TEST_F(QuickDirectoryTreeTest, MenuActionsChangeTheListsAndKeepTheSelectionAndExpansion) {
    auto tree = makeTree();
    top(*tree, 2)->setExpanded(true);
    // "&E 添加到收藏" on a file of the current folder.
    trigger(*tree, childNamed(top(*tree, 2), "a.txt"), "&E 添加到收藏");
    // The list now holds the favourite folder and a.txt.
    EXPECT_EQ(FavouriteFiles().count(), 2);
    EXPECT_EQ(top(*tree, 1)->childCount(), 2) << "refreshed";
    // Node 2 had been expanded by hand before the action and stays so after the refresh, while
    // node 1 stays collapsed.
    EXPECT_TRUE(top(*tree, 2)->isExpanded()) << "expansion kept";
    EXPECT_TRUE(top(*tree, 0)->isExpanded());
    EXPECT_FALSE(top(*tree, 1)->isExpanded());

    // "&X 移除记录" from a menu built for the newest recent file, while the
    // selection has moved to a favourite: the selection survives the refresh.
    QTreeWidgetItem* newest = top(*tree, 0)->child(0);
    tree->treeWidget()->setCurrentItem(newest);
    std::unique_ptr<QMenu> menu(tree->buildMenu(nullptr));
    // The menu was built with b.txt current, so the removal acts on b.txt even though the
    // selection now sits on the second favourite.
    tree->treeWidget()->setCurrentItem(top(*tree, 1)->child(1));
    const QString selectedLabel = tree->treeWidget()->currentItem()->text(0);
    menu->findChild<QAction*>(QString::fromUtf8("&X 移除记录"))->trigger();
    tree->finishBuilding();
    EXPECT_EQ(labels(top(*tree, 0)), QStringList{"a.txt"});
    ASSERT_NE(tree->treeWidget()->currentItem(), nullptr);
    // The selection is found again by label under the same parent after the refresh rebuilt the
    // items.
    EXPECT_EQ(tree->treeWidget()->currentItem()->text(0), selectedLabel);
    EXPECT_EQ(tree->treeWidget()->currentItem()->parent(), top(*tree, 1));

    // "&A 添加收藏文件夹" with the folder dialog.
    const fs::path more = home / "more";
    touch(more / "m.txt");
    // The answer is queued before the trigger because the folder dialog is asked while the action
    // runs.
    dialogs.answer(more);
    trigger(*tree, top(*tree, 1), "&A 添加收藏文件夹");
    ASSERT_FALSE(dialogs.asked().empty());
    EXPECT_EQ(ansiToUtf8(dialogs.asked().back().title), "选择一个文件夹");
    // A newly added favourite goes to the front of the list, and its node is the first among the
    // favourites.
    EXPECT_EQ(FavouriteFiles().read().front().path, ansi(more));
    EXPECT_EQ(labels(top(*tree, 1)).front(), "more");

    // "&W 用文件管理器打开": a file's folder, a folder itself.
    trigger(*tree, find(*tree, "m.txt"), "&W 用文件管理器打开");
    trigger(*tree, find(*tree, "more"), "&W 用文件管理器打开");
    // A file shows its containing folder and a folder shows itself, so both calls record `more`.
    EXPECT_EQ(shownFolders, (std::vector<fs::path>{more, more}));
}

TEST_F(QuickDirectoryTreeTest, DoubleClickOpensFilesAfterEventsRanAndNeverFolders) {
    auto tree = makeTree();
    QTreeWidget* view = tree->treeWidget();
    // The first emit is a folder and must open nothing. The second is 甲.txt, which must open only
    // once events are processed.
    emit view->itemDoubleClicked(find(*tree, QString::fromUtf8("收藏")), 0);
    emit view->itemDoubleClicked(find(*tree, QString::fromUtf8("甲.txt")), 0);
    EXPECT_TRUE(opened.empty()) << "not before the double-click's own events ran";
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(opened, std::vector<fs::path>{fav / "一" / "甲.txt"});
}

TEST_F(QuickDirectoryTreeTest, ALargeFavouriteFillsInStepsWhileEventsRun) {
    const fs::path big = home / "big";
    // 20 folders of 25 files each: the 500 files counted at the end.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 25; ++j) touch(big / ("d" + std::to_string(i)) / ("f" + std::to_string(j) + ".txt"));
    FavouriteFiles().add(ansi(big));
    QuickDirectoryHooks hooks;
    hooks.documentPath = [this] { return documentPath; };
    hooks.stepMilliseconds = 0;  // one small batch per step
    QuickDirectoryTree tree(dialogs, hooks);
    // No `finishBuilding` is called, so construction leaves the walk in progress.
    EXPECT_TRUE(tree.building());
    QSignalSpy built(&tree, &QuickDirectoryTree::built);
    int timerTicks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++timerTicks; });
    // A zero-interval timer ticks only when the event loop runs, so a positive count shows the
    // walk yielded between batches.
    other.start(0);
    QElapsedTimer clock;
    clock.start();
    while (built.isEmpty() && clock.elapsed() < 20000) QApplication::processEvents();
    ASSERT_EQ(built.size(), 1);
    EXPECT_GT(timerTicks, 0) << "other events ran during the walk";
    const QTreeWidgetItem* bigNode = find(tree, "big");
    ASSERT_NE(bigNode, nullptr);
    EXPECT_EQ(bigNode->childCount(), 20);
    int files = 0;
    for (int i = 0; i < bigNode->childCount(); ++i) files += bigNode->child(i)->childCount();
    EXPECT_EQ(files, 500);
}

TEST_F(QuickDirectoryTreeTest, RecentListShowsShortenedItemsAndOpensAndReAddsOnClick) {
    const fs::path longFolder = home / "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸";
    touch(longFolder / "春夏秋冬.txt");
    RecentFiles().add(ansi(longFolder / "春夏秋冬.txt"));
    std::vector<fs::path> listOpened;
    RecentFilesList list([&](const fs::path& p) { listOpened.push_back(p); });
    // Three entries: the two from the fixture plus the long path, which is item 0 as the newest.
    ASSERT_EQ(list.count(), 3);
    const QString label = list.item(0)->text();
    EXPECT_TRUE(label.endsWith(QString::fromUtf8("/春夏秋冬.txt"))) << label.toStdString();
    EXPECT_TRUE(label.contains("...")) << label.toStdString();
    EXPECT_EQ(label.size(), 7 + 3 + 7 + 8) << "24 - 8 = 16: seven characters either side of the dots";

    // The oldest item: opened and made the newest again.
    emit list.itemClicked(list.item(2));
    EXPECT_EQ(listOpened, std::vector<fs::path>{docs / "a.txt"});
    EXPECT_EQ(RecentFiles().read().front().path, ansi(docs / "a.txt"));
    // The list is refreshed before it is read again; afterwards item 0 ends with the 5 characters
    // "a.txt".
    list.refresh();
    EXPECT_EQ(list.item(0)->text().right(5), "a.txt");
}

}  // namespace
}  // namespace qm
