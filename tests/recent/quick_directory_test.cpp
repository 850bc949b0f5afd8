/*
 * Checks the quick-directory tree, which gathers recent files, favourites and the current
 * document's folder into one flat node vector. The three top nodes sit at fixed indices, and every
 * other node points to its parent by index. Sources are read once from both path lists plus a
 * document path and a fallback folder. The tree is then built either all at once or in small
 * steps, and both must give the same pre-order. The tests also cover the context-menu state and
 * actions for each node kind, and the shortened labels and items of the recent-files list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "codec/TextCodec.h"
#include "recent/QuickDirectoryMenu.h"
#include "recent/QuickDirectoryModel.h"
#include "recent/RecentFilesListModel.h"
#include "support/TempDir.h"

namespace qm {
namespace {
namespace fs = std::filesystem;

// Favourite and label inputs are ANSI bytes, so expected paths are converted from UTF-8 literals.
std::string gbk(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

class QuickDirectoryTest : public ::testing::Test {
protected:
    test::TempDir dir;
    RecentFiles recent{dir / "openlog.ini"};
    FavouriteFiles favourites{dir / "Collects.ini"};

    // An empty document path and fallback mean there is no current folder unless a test supplies
    // one.
    std::vector<QuickNode> build(const fs::path& documentPath = {}, const fs::path& fallback = {}) {
        return QuickDirectoryBuilder::buildAll(QuickDirectorySources::read(recent, favourites, documentPath, fallback));
    }
    // Favourites are stored as ANSI, so real temp paths are converted before they are added.
    std::string ansi(const fs::path& p) { return utf8ToAnsi(p.string()); }

    // Every node below `root` as "parent-relative-path -> relative-path", relative to `base`.
    static std::set<std::string> edges(const std::vector<QuickNode>& nodes, const fs::path& base) {
        std::set<std::string> out;
        for (const QuickNode& n : nodes) {
            // Top nodes have a negative parent and are skipped, as are nodes outside the
            // favourites branch. The favourites top node gets a fixed label, and folders get a
            // trailing slash.
            if (n.parent < 0 || !n.underFavourites()) continue;
            const QuickNode& parent = nodes[static_cast<size_t>(n.parent)];
            const std::string from = parent.isTop() ? "收藏夹" : parent.path.lexically_relative(base).string();
            out.insert(from + " -> " + n.path.lexically_relative(base).string() + (n.folder ? "/" : ""));
        }
        return out;
    }
    static std::vector<QuickNode> childrenOf(const std::vector<QuickNode>& nodes, int parent) {
        std::vector<QuickNode> out;
        for (const QuickNode& n : nodes)
            if (n.parent == parent) out.push_back(n);
        return out;
    }
};

TEST_F(QuickDirectoryTest, RecentFilesComeNewestFirstWithTheirKeysUnderTheFirstTopNode) {
    recent.add("/d/a.txt");
    recent.add("/d/b.txt");
    recent.add("/d/a.txt");
    const std::vector<QuickNode> nodes = build();
    ASSERT_GE(nodes.size(), 3u);
    EXPECT_EQ(nodes[kRecentRootIndex].kind, QuickNodeKind::RecentRoot);
    EXPECT_EQ(nodes[kFavouritesRootIndex].kind, QuickNodeKind::FavouritesRoot);
    EXPECT_EQ(nodes[kCurrentRootIndex].kind, QuickNodeKind::CurrentRoot);
    // a.txt was re-added last, so it comes first and holds key 2. The key is the list key, not a
    // position in the tree.
    const auto entries = childrenOf(nodes, kRecentRootIndex);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/d/a.txt");
    EXPECT_EQ(entries[0].key, 2);
    EXPECT_EQ(entries[1].path, "/d/b.txt");
    EXPECT_EQ(entries[1].key, 1);
    EXPECT_EQ(entries[0].kind, QuickNodeKind::Recent);
}

TEST_F(QuickDirectoryTest, FavouriteFoldersShowTheirWholeContentWithoutEmptyFoldersOrLinkLoops) {
    const fs::path fav = dir / "fav";
    touch(fav / "a.txt");
    touch(fav / "子目录" / "b.txt");
    touch(fav / "子目录" / "deeper" / "c.txt");
    fs::create_directories(fav / "empty");
    fs::create_directories(fav / "onlyEmpty" / "inner");
    touch(dir / "other" / "x.txt");
    // The first two links lead back into the favourite and must be cut. The third leaves it and is
    // followed, so side/x.txt appears.
    fs::create_directory_symlink(fav, fav / "loop");                          // back to the favourite itself
    fs::create_directory_symlink("../..", fav / "子目录" / "deeper" / "up");  // back two levels
    fs::create_directory_symlink(dir / "other", fav / "子目录" / "side");     // elsewhere: followed
    // A file link and a dangling link are listed as plain entries, not as folders.
    fs::create_symlink(fav / "a.txt", fav / "alias.txt");
    fs::create_symlink(dir / "missing", fav / "dangling");

    const fs::path emptyFav = dir / "emptyFav";
    fs::create_directories(emptyFav);
    const fs::path onlyEmptyFav = dir / "onlyEmptyFav";
    fs::create_directories(onlyEmptyFav / "nothing" / "here");
    // Added in this order, these get keys 1 to 4, newest last. The empty and only-empty favourites
    // vanish but keep their keys.
    favourites.add(ansi(emptyFav));
    favourites.add(ansi(fav));
    favourites.add(ansi(onlyEmptyFav));
    favourites.add(ansi(dir / "gone.txt"));  // a file favourite shows even when missing

    const std::vector<QuickNode> nodes = build();
    const std::set<std::string> expected = {
        "收藏夹 -> gone.txt",
        "收藏夹 -> fav/",
        "fav -> fav/a.txt",
        "fav -> fav/alias.txt",
        "fav -> fav/dangling",
        "fav -> fav/子目录/",
        "fav/子目录 -> fav/子目录/b.txt",
        "fav/子目录 -> fav/子目录/deeper/",
        "fav/子目录/deeper -> fav/子目录/deeper/c.txt",
        "fav/子目录 -> fav/子目录/side/",
        "fav/子目录/side -> fav/子目录/side/x.txt",
    };
    EXPECT_EQ(edges(nodes, dir.path()), expected);

    // Favourites in list order (newest first), each with its key.
    const auto top = childrenOf(nodes, kFavouritesRootIndex);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].path, dir / "gone.txt");
    // Keys 4 and 2 show that the hidden favourites at keys 3 and 1 still hold their keys.
    EXPECT_EQ(top[0].key, 4);
    EXPECT_FALSE(top[0].folder);
    EXPECT_EQ(top[1].path, fav);
    EXPECT_EQ(top[1].key, 2);
    EXPECT_TRUE(top[1].folder);
    EXPECT_EQ(top[1].kind, QuickNodeKind::Favourite);
    // Anything deeper than the direct children of the favourites node is content of a favourite
    // folder.
    for (const QuickNode& n : nodes)
        if (n.underFavourites() && n.parent > kFavouritesRootIndex) {
            EXPECT_EQ(n.kind, QuickNodeKind::FavouriteContent);
        }
}

TEST_F(QuickDirectoryTest, SmallStepsGiveTheSameTreeInPreOrder) {
    const fs::path fav = dir / "fav";
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) touch(fav / ("d" + std::to_string(i)) / ("e" + std::to_string(j)) / "f.txt");
    fs::create_directories(fav / "d9" / "empty");
    fs::create_directory_symlink(fav, fav / "d0" / "e0" / "loop");
    touch(dir / "cur" / "one.txt");
    favourites.add(ansi(fav));
    recent.add("/r");
    const auto sources = [&] { return QuickDirectorySources::read(recent, favourites, dir / "cur" / "doc.txt", {}); };

    const std::vector<QuickNode> whole = QuickDirectoryBuilder::buildAll(sources());
    QuickDirectoryBuilder builder(sources());
    size_t steps = 0;
    size_t lastExamined = 0;
    // step(1) does one unit of work and returns true once the tree is complete. examined() must
    // never go down.
    while (!builder.step(1)) {
        ++steps;
        EXPECT_GE(builder.examined(), lastExamined);
        lastExamined = builder.examined();
    }
    EXPECT_GT(steps, 40u) << "one entry per step";
    // Stepping must give the same node order and parent indices as building all at once.
    ASSERT_EQ(builder.nodes().size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(builder.nodes()[i].path, whole[i].path);
        EXPECT_EQ(builder.nodes()[i].parent, whole[i].parent);
        // Each node comes after its parent, so a view can append it at once.
        EXPECT_LT(whole[i].parent, static_cast<int>(i));
    }
    // Only the twenty real files count: the loop adds none, and d9 with its empty child is
    // dropped.
    EXPECT_EQ(std::count_if(whole.begin(), whole.end(),
                            [](const QuickNode& n) { return !n.folder && n.kind == QuickNodeKind::FavouriteContent; }),
              20);
}

TEST_F(QuickDirectoryTest, CurrentDirectoryListsFilesOfTheDocumentsFolderOrTheFallback) {
    touch(dir / "docs" / "a.txt");
    touch(dir / "docs" / "b.md");
    fs::create_directories(dir / "docs" / "folder");
    touch(dir / "program" / "quillmere.ini");

    auto currentFiles = [&](const std::vector<QuickNode>& nodes) {
        std::set<std::string> names;
        for (const QuickNode& n : childrenOf(nodes, kCurrentRootIndex)) {
            EXPECT_EQ(n.kind, QuickNodeKind::Current);
            names.insert(n.path.filename().string());
        }
        return names;
    };
    // Only files are listed, so the subfolder of docs is left out. The document's folder wins over
    // the fallback.
    EXPECT_EQ(currentFiles(build(dir / "docs" / "a.txt", dir / "program")), (std::set<std::string>{"a.txt", "b.md"}));
    // With no document, the fallback folder is listed.
    EXPECT_EQ(currentFiles(build({}, dir / "program")), (std::set<std::string>{"quillmere.ini"}));
    // A document whose folder doesn't exist gives an empty list rather than the fallback.
    EXPECT_TRUE(currentFiles(build(dir / "nowhere" / "x.txt", dir / "program")).empty());
}

// ---- the tree menu

TEST(QuickTreeMenuTest, ItemsFollowTheSelectedNode) {
    struct Case {
        const char* name;
        QuickNode node;
        bool open, fileManager, addToFavourites, adders, remove;
    };
    // Roots offer nothing except the favourite adders on the favourites root. Only recent entries
    // and current-folder files can be added to favourites. Only recent and favourite entries can
    // be removed, not content inside a favourite folder.
    const Case cases[] = {
        {"recent root", {QuickNodeKind::RecentRoot}, false, false, false, false, false},
        {"favourites root", {QuickNodeKind::FavouritesRoot}, false, false, false, true, false},
        {"current root", {QuickNodeKind::CurrentRoot}, false, false, false, false, false},
        {"recent entry", {QuickNodeKind::Recent, 0, "/d/a.txt", 3}, true, true, true, false, true},
        {"favourite file", {QuickNodeKind::Favourite, 1, "/d/f.txt", 2}, true, true, false, true, true},
        {"favourite folder", {QuickNodeKind::Favourite, 1, "/d/ff", 1, true}, true, true, false, true, true},
        {"inside a favourite", {QuickNodeKind::FavouriteContent, 5, "/d/ff/x.txt"}, true, true, false, true, false},
        {"current folder file", {QuickNodeKind::Current, 2, "/d/c.txt"}, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuickTreeMenuState s = quickTreeMenuState(&c.node);
        EXPECT_EQ(s.openVisible, c.open);
        // The open caption is the node's path when open is shown, and empty otherwise.
        EXPECT_EQ(s.openCaption, c.open ? c.node.path : fs::path());
        EXPECT_EQ(s.showInFileManagerEnabled, c.fileManager);
        EXPECT_EQ(s.addToFavouritesEnabled, c.addToFavourites);
        EXPECT_EQ(s.favouriteAddersVisible, c.adders);
        EXPECT_EQ(s.removeEnabled, c.remove);
    }
    // With no selected node, every item is off.
    const QuickTreeMenuState none = quickTreeMenuState(nullptr);
    EXPECT_FALSE(none.openVisible || none.removeEnabled || none.addToFavouritesEnabled || none.favouriteAddersVisible);
}

TEST(QuickTreeMenuTest, OpeningAndShowingFolders) {
    const QuickNode file{QuickNodeKind::FavouriteContent, 4, "/d/ff/x.txt"};
    const QuickNode folder{QuickNodeKind::Favourite, 1, "/d/ff", 1, true};
    EXPECT_EQ(quickNodeFileToOpen(file), fs::path("/d/ff/x.txt"));
    EXPECT_EQ(quickNodeFileToOpen(folder), std::nullopt) << "favourite folders do not open";
    EXPECT_EQ(quickNodeFileToOpen({QuickNodeKind::RecentRoot}), std::nullopt);
    // A file shows its containing folder, and a folder favourite shows itself.
    EXPECT_EQ(quickNodeFolderToShow(file), fs::path("/d/ff"));
    EXPECT_EQ(quickNodeFolderToShow(folder), fs::path("/d/ff"));
}

TEST_F(QuickDirectoryTest, MenuActionsChangeTheRightList) {
    for (const char* p : {"/r1", "/r2", "/r3"}) recent.add(p);
    for (const char* p : {"/f1", "/f2"}) favourites.add(p);
    const std::vector<QuickNode> nodes = build();
    const auto recents = childrenOf(nodes, kRecentRootIndex);
    const auto favs = childrenOf(nodes, kFavouritesRootIndex);

    // Adding a recent file to the favourites makes it the newest favourite.
    EXPECT_TRUE(addQuickNodeToFavourites(recents[1], favourites));
    EXPECT_EQ(favourites.read().front().path, "/r2");
    // A node that already is a favourite is refused, and the count stays at three.
    EXPECT_FALSE(addQuickNodeToFavourites(favs[0], favourites));
    EXPECT_EQ(favourites.count(), 3);

    // Removal goes by the node's kind and key to the matching list.
    EXPECT_TRUE(removeQuickNodeEntry(recents[1], recent, favourites));
    EXPECT_EQ(recent.read().size(), 2u);
    EXPECT_EQ(recent.read()[0].path, "/r3");
    EXPECT_EQ(recent.read()[1].path, "/r1");
    EXPECT_TRUE(removeQuickNodeEntry(favs[1], recent, favourites));  // "/f1", key 1
    EXPECT_EQ(favourites.read().back().path, "/f2");
    EXPECT_FALSE(removeQuickNodeEntry(nodes[kFavouritesRootIndex], recent, favourites));
    EXPECT_EQ(favourites.count(), 2) << "the favourites node has no entry to remove";
}

// ---- the list "最近打开的文件"

TEST(RecentListLabelTest, FolderIsShortenedInCharactersToLeaveRoomForTheName) {
    const std::string folder30 = "/一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未/";  // 30 characters
    const std::string name10 = "春夏秋冬东南西北.t";                                            // 10 characters
    struct Case {
        std::string path, label;
    };
    const Case cases[] = {
        // The 30/10 example: first 6 and last 6 of the folder, "...", the name.
        {folder30 + name10, "/一二三四五...卯辰巳午未/" + name10},
        // 15 characters of folder (29 bytes) fit in 24 - 5: counting bytes would shorten it.
        {"/甲乙丙丁戊己庚辛壬癸子丑寅/a.txt", "/甲乙丙丁戊己庚辛壬癸子丑寅/a.txt"},
        // Exactly at the limit (19 + 5) is kept; one more character is shortened (m = 19: 8 + 8).
        {"/一二三四五六七八九十甲乙丙丁戊己庚/a.txt", "/一二三四五六七八九十甲乙丙丁戊己庚/a.txt"},
        {"/一二三四五六七八九十甲乙丙丁戊己庚辛/a.txt", "/一二三四五六七...乙丙丁戊己庚辛/a.txt"},
        // A name of 24 characters or more leaves only the dots.
        {"/d/二十四个字二十四个字二十四个字二十四个字甲乙丙丁", "...二十四个字二十四个字二十四个字二十四个字甲乙丙丁"},
        {"noFolder.txt", "noFolder.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Labels are built from GBK bytes and converted back, so the limits count characters
        // rather than bytes.
        EXPECT_EQ(ansiToUtf8(recentListLabel(gbk(c.path))), c.label);
    }
    EXPECT_EQ(ansiToUtf8(shortenInMiddle(gbk("一二三四五六七八九十"), 9)), "一二三...八九十") << "9 / 2 - 1 = 3";
    EXPECT_EQ(ansiToUtf8(shortenInMiddle(gbk("一二三"), 0)), "...");
}

TEST(RecentListLabelTest, ItemsComeNewestFirstFromKey22Down) {
    test::TempDir dir;
    RecentFiles recent(dir / "openlog.ini");
    recent.file().update([](IniDocument& doc) {
        doc.write(PathList::section(), PathList::countKey(), "20");
        doc.write(PathList::section(), "2", "/old/a.txt");
        doc.write(PathList::section(), "20", "/new/b.txt");
    });
    // Keys are scanned down from 22, so key 20 above the stale count is found first. Each item
    // keeps its key.
    const std::vector<RecentListItem> items = recentListItems(recent);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, 20);
    // A short path needs no shortening, so the label equals the path.
    EXPECT_EQ(items[0].label, "/new/b.txt");
    EXPECT_EQ(items[1].key, 2);
}

}  // namespace
}  // namespace qm
