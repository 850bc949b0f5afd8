/*
 * Checks the INI-backed path lists for recent and favourite files. Each list keeps paths under
 * numeric keys in one section next to a count key, with the newest path at the highest key. Adding
 * shifts older paths down, and removing closes the gap. The tests look at both the raw keys and
 * the newest-first scan. They cover the twelve-place limit of recent files, re-adds, stale counts,
 * gaps and stray keys above the count.
 */
#include <gtest/gtest.h>

#include "recent/PathList.h"
#include "support/TempDir.h"

namespace qm {
namespace {

class PathListTest : public ::testing::Test {
protected:
    test::TempDir dir;
    RecentFiles recent{dir / "openlog.ini"};

    // Lists paths newest first by scanning keys down from `highest`. 22 reaches past every key a
    // test writes, including stray ones above the count.
    std::vector<std::string> paths(const PathList& list, int highest) {
        std::vector<std::string> out;
        for (const PathEntry& e : list.entries(highest)) out.push_back(e.path);
        return out;
    }
    // Reads the raw INI value, so "<absent>" stands out as the answer for a missing key.
    std::string key(const PathList& list, const std::string& k) {
        return list.file().read(PathList::section(), k, "<absent>");
    }
};

TEST_F(PathListTest, ReAddingMovesAPathToTheNewestPlace) {
    recent.add("/a");
    recent.add("/b");
    recent.add("/a");
    // The newest entry sits at the highest key, so re-adding /a shifts /b down to key 1.
    EXPECT_EQ(key(recent, "1"), "/b");
    EXPECT_EQ(key(recent, "2"), "/a");
    EXPECT_EQ(recent.count(), 2);
    EXPECT_EQ(paths(recent, 22), (std::vector<std::string>{"/a", "/b"}));
    recent.add("/a");
    EXPECT_EQ(recent.count(), 2) << "adding the newest again changes nothing";
}

TEST_F(PathListTest, OverflowDropsTheOldest) {
    // Thirteen adds go into twelve places: /f1 falls off key 1 and every later path moves down one
    // key.
    for (int i = 1; i <= 13; ++i) recent.add("/f" + std::to_string(i));
    EXPECT_EQ(recent.count(), 12);
    EXPECT_EQ(key(recent, "12"), "/f13");
    EXPECT_EQ(key(recent, "1"), "/f2");
    auto list = paths(recent, 22);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front(), "/f13");
    // Re-adding an entry of a full list keeps eleven others.
    recent.add("/f5");
    list = paths(recent, 22);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front(), "/f5");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/f5"), 1);
}

TEST_F(PathListTest, RemovingFromTheMiddleKeepsTheOrder) {
    FavouriteFiles favourites(dir / "Collects.ini");
    for (int i = 1; i <= 10; ++i) favourites.add("/p" + std::to_string(i));
    // remove takes a key. The ten adds put /p3 at key 3, and the keys above it shift down, which
    // leaves key 10 empty.
    ASSERT_TRUE(favourites.remove(3));
    EXPECT_EQ(favourites.count(), 9);
    std::vector<std::string> expected;
    for (int i : {10, 9, 8, 7, 6, 5, 4, 2, 1}) expected.push_back("/p" + std::to_string(i));
    EXPECT_EQ(paths(favourites, favourites.count()), expected);
    EXPECT_EQ(key(favourites, "10"), "<absent>");
}

TEST_F(PathListTest, StaleCountsAndMissingFilesReadSafely) {
    EXPECT_TRUE(recent.read().empty());
    EXPECT_EQ(recent.count(), 0);
    // An older file with a count above twelve and gaps.
    recent.file().update([](IniDocument& doc) {
        doc.write(PathList::section(), PathList::countKey(), "20");
        doc.write(PathList::section(), "1", "/old");
        doc.write(PathList::section(), "20", "/newest");
    });
    // The scan reads through the gaps up to key 20 despite the stale count.
    EXPECT_EQ(paths(recent, 22), (std::vector<std::string>{"/newest", "/old"}));
    recent.add("/x");
    EXPECT_EQ(recent.count(), 12);
    EXPECT_EQ(recent.read().front().path, "/x");
    EXPECT_EQ(recent.read().size(), 1u) << "entries above the capacity are cleared; the shift drops \"/old\"";
}

TEST_F(PathListTest, RemovingByAStaleKeyNeverDropsAnotherEntry) {
    for (const char* p : {"/a", "/b", "/c"}) recent.add(p);
    EXPECT_FALSE(recent.remove(0)) << "key 0 would shift the oldest entry out";
    EXPECT_EQ(paths(recent, 22), (std::vector<std::string>{"/c", "/b", "/a"}));
    // A damaged file with an entry above the count: that entry alone goes.
    recent.file().write(PathList::section(), "9", "/stray");
    // The stray key 9 lies above the count of 3, yet the scan from 22 finds it first.
    EXPECT_EQ(paths(recent, 22).front(), "/stray");
    EXPECT_TRUE(recent.remove(9));
    EXPECT_EQ(paths(recent, 22), (std::vector<std::string>{"/c", "/b", "/a"}));
    EXPECT_EQ(recent.count(), 3);
}

}  // namespace
}  // namespace qm
