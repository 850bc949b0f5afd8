/*
 * Tests ArchiveBrowserModel, which builds the browser's node tree over an archive and answers
 * which rows each node lists, along with its clipboard, folder-name checks, search, sorting and
 * entry editing. The Browser fixture adds four entries with alternating tags, two favourite
 * folders and one tag relation, then calls rebuild. The tree reflects the archive as of the last
 * rebuild. Top-level nodes come in a fixed order: time, tags, stars, favourites and the all node,
 * followed by a search node only after a search that found entries.
 */
#include <gtest/gtest.h>

#include "archive/ArchiveBrowserModel.h"
#include "support/ArchiveRig.h"

namespace qm {
namespace {

using test::ArchiveRig;
using Kind = BrowserNodeKind;

// A node that lists no rows gives an empty vector, the same as an empty list.
std::vector<int> idsOf(const std::optional<std::vector<ArchiveRow>>& rows) {
    std::vector<int> ids;
    if (rows)
        for (const ArchiveRow& r : *rows) ids.push_back(r.id);
    return ids;
}

// Looks among the children of tree()[3], the favourites root. On a miss it records a failure and
// returns that root, so the caller still gets a reference.
const BrowserNode& folderNode(const ArchiveBrowserModel& m, const std::string& name) {
    for (const BrowserNode& n : m.tree()[3].children)
        if (n.label == name) return n;
    ADD_FAILURE() << "no folder " << name;
    return m.tree()[3];
}

struct Browser {
    ArchiveRig rig;
    ArchiveBrowserModel model{*rig.archive};
    Browser() {
        // Odd i gives asia: entries 1 and 3 are tagged asia, entries 2 and 4 china.
        for (int i = 1; i <= 4; ++i) rig.add("e" + std::to_string(i), i % 2 ? "asia" : "china");
        EXPECT_TRUE(rig.archive->newFolder("A"));
        EXPECT_TRUE(rig.archive->newFolder("B"));
        EXPECT_TRUE(rig.archive->addMembers("A", {1, 2, 3}));
        EXPECT_TRUE(rig.archive->addMembers("B", {2}));
        // Puts china and japan under asia, so the tag root has a single child, asia, with two
        // children.
        EXPECT_TRUE(rig.archive->writeTagRelations("asia:china|japan"));
        model.rebuild();
    }
    std::vector<int> members(const std::string& folder) { return idsOf(model.rowsOf(folderNode(model, folder))); }
};

TEST(ArchiveBrowserModel, TreeHasTheLiteralTopNodes) {
    Browser b;
    const auto& tree = b.model.tree();
    ASSERT_EQ(tree.size(), 5u);
    EXPECT_EQ(tree[0].label, "\xca\xb1\xbc\xe4\xb7\xd6\xc0\xe0 ");  // "时间分类 "
    ASSERT_EQ(tree[0].children.size(), 6u);
    EXPECT_EQ(tree[0].children[5].label, "\xd6\xae\xc7\xb0... ");  // "之前... "
    EXPECT_EQ(tree[1].label, "\xb1\xea\xc7\xa9\xb7\xd6\xc0\xe0");  // "标签分类"
    ASSERT_EQ(tree[1].children.size(), 1u);
    EXPECT_EQ(tree[1].children[0].label, "asia");
    ASSERT_EQ(tree[1].children[0].children.size(), 2u);
    EXPECT_EQ(tree[2].children.size(), 9u);
    EXPECT_EQ(tree[2].children[8].label, "9\xd0\xc7\xbc\xb6");  // "9星级"
    EXPECT_EQ(tree[3].children.size(), 2u);
    EXPECT_EQ(tree[4].label, "\xc8\xab\xb2\xbf (4)");  // "全部 (4)"
    EXPECT_EQ(tree[4].kind, Kind::All);
}

TEST(ArchiveBrowserModel, NodesListTheirRowsAndRootsLeaveTheList) {
    Browser b;
    const auto& tree = b.model.tree();
    // A tag node lists its own entries and those of the tags below it: asia covers 1 and 3, and
    // through china also 2 and 4.
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[1].children[0])), (std::vector<int>{1, 2, 3, 4}));  // asia and below
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[1].children[0].children[0])), (std::vector<int>{2, 4}));
    // Every entry was just added, so all of them fall in the first time node.
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[0].children[0])), (std::vector<int>{1, 2, 3, 4}));  // today
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[4])), (std::vector<int>{1, 2, 3, 4}));
    // Root nodes give no row list at all, which differs from an empty list.
    for (int root = 0; root < 4; ++root) EXPECT_FALSE(b.model.rowsOf(tree[root])) << root;
}

TEST(ArchiveBrowserModel, SearchNodeAppearsOnlyForAFoundKeyword) {
    Browser b;
    ASSERT_TRUE(b.rig.archive->search("e3", {}));
    // Searching through the archive shows up only after rebuild, which returns the new top-level
    // nodes.
    ASSERT_EQ(b.model.rebuild().size(), 6u);
    EXPECT_EQ(b.model.tree()[5].label, "\xcb\xd1\xcb\xf7 (e3)");  // "搜索 (e3)"
    EXPECT_EQ(idsOf(b.model.rowsOf(b.model.tree()[5])), (std::vector<int>{3}));
    ASSERT_TRUE(b.rig.archive->search("nothing", {}));
    EXPECT_EQ(b.model.rebuild().size(), 5u);
}

TEST(ArchiveBrowserModel, CutMovesCopyKeepsAndPasteNeedsAFolder) {
    Browser b;
    b.model.cut(folderNode(b.model, "A"), {1, 3});
    // A cut removes the IDs from the source folder at once, before any paste.
    EXPECT_EQ(b.members("A"), (std::vector<int>{2})) << "A loses them at the cut";
    EXPECT_TRUE(b.model.paste(folderNode(b.model, "B")));
    // Pasted IDs are appended after the folder's existing members, in clipboard order.
    EXPECT_EQ(b.members("B"), (std::vector<int>{2, 1, 3}));
    EXPECT_TRUE(b.model.clipboardEmpty());

    b.model.copy({2, 4});
    EXPECT_FALSE(b.model.paste(b.model.tree()[4])) << "not a folder";
    EXPECT_FALSE(b.model.clipboardEmpty()) << "the clipboard stays";
    EXPECT_TRUE(b.model.paste(folderNode(b.model, "A")));
    // A held {2} and the clipboard held {2, 4}, so only 4 is added.
    EXPECT_EQ(b.members("A"), (std::vector<int>{2, 4})) << "an ID the folder holds stays once";
    EXPECT_EQ(b.members("B"), (std::vector<int>{2, 1, 3})) << "copying leaves the source";

    b.model.cut(folderNode(b.model, "A"), {4});
    EXPECT_TRUE(b.model.paste(folderNode(b.model, "A")));
    EXPECT_EQ(b.members("A"), (std::vector<int>{2, 4})) << "cut and pasted back in place";
}

TEST(ArchiveBrowserModel, FolderNamesEditedInPlace) {
    Browser b;
    using C = ArchiveBrowserModel::NameCheck;
    EXPECT_EQ(b.model.checkNewFolder(""), C::EditAgain);
    EXPECT_EQ(b.model.checkNewFolder("A"), C::Duplicate);
    EXPECT_EQ(b.model.checkNewFolder("C"), C::Accept);
    EXPECT_EQ(b.model.checkRename("A", "A"), C::Unchanged);
    EXPECT_EQ(b.model.checkRename("A", "B"), C::Duplicate);
    EXPECT_EQ(b.model.checkRename("A", ""), C::EditAgain);
    EXPECT_EQ(b.model.checkRename("A", "Z"), C::Accept);
}

TEST(ArchiveBrowserModel, SearchWithAnEmptyKeywordDoesNothingAndTheNodeComesAndGoes) {
    Browser b;
    ASSERT_TRUE(b.model.search("e2", {}));
    ASSERT_EQ(b.model.tree().back().kind, Kind::Search);
    // The model's own search changes the tree without a separate rebuild; an empty keyword changes
    // nothing.
    EXPECT_FALSE(b.model.search("", {})) << "an empty keyword";
    EXPECT_EQ(b.model.tree().back().kind, Kind::Search) << "the last search stays";
    EXPECT_FALSE(b.model.search("zzz", {}));
    EXPECT_EQ(b.model.tree().size(), 5u) << "no match: the previous search node is gone at the rebuild";
    ArchiveSearchFlags bodyOnly{false, false, false, true};
    b.rig.add("plain", "", "a needle inside");
    // The fourth flag searches bodies only, and the upper-case keyword still matches the
    // lower-case body text.
    EXPECT_TRUE(b.model.search("NEEDLE", bodyOnly));
    EXPECT_EQ(idsOf(b.model.rowsOf(b.model.tree().back())), (std::vector<int>{5}));
}

TEST(ArchiveBrowserModel, EachColumnSortsDescendingFirstThenReverses) {
    Browser b;
    const std::vector<ArchiveRow> rows = *b.model.rowsOf(b.model.tree()[4]);
    // Each call flips and returns the column's next direction; a column's first sort is
    // descending. Column 1 sorts by name: e4, e3, e2, e1.
    EXPECT_FALSE(b.model.nextSortAscending(1));
    std::vector<int> first = idsOf(b.model.sort(rows, 1));
    EXPECT_EQ(first, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_TRUE(b.model.nextSortAscending(1));
    EXPECT_EQ(idsOf(b.model.sort(rows, 1)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(b.model.nextSortAscending(1));
    EXPECT_FALSE(b.model.nextSortAscending(3)) << "each column keeps its own flag";
    // Tags descending puts china before asia, so entry 2 leads.
    EXPECT_EQ(idsOf(b.model.sort(rows, 3)).front(), 2) << "tags descending: china first";
    EXPECT_EQ(idsOf(b.model.sort(rows, 9)), idsOf(rows)) << "no such column";
}

TEST(ArchiveBrowserModel, NodesAreFoundByTheirPreOrderIndex) {
    Browser b;
    int count = 0;
    // nodeAt returns null past the last node, which ends the loop.
    for (int i = 0; const BrowserNode* node = b.model.nodeAt(i); ++i) {
        EXPECT_EQ(b.model.indexOf(*node), i);
        ++count;
    }
    // 7 time + 4 tag (root, asia, china, japan) + 10 star + 3 favourites + all
    EXPECT_EQ(count, 25);
    EXPECT_EQ(b.model.nodeAt(0)->kind, Kind::TimeRoot);
    EXPECT_EQ(b.model.nodeAt(7)->kind, Kind::TagRoot);
    EXPECT_EQ(b.model.nodeAt(24)->kind, Kind::All);
    EXPECT_TRUE(b.model.isTagMenuNode(*b.model.nodeAt(7)));
    EXPECT_TRUE(b.model.isTagMenuNode(*b.model.nodeAt(8))) << "a top-level tag";
    EXPECT_FALSE(b.model.isTagMenuNode(*b.model.nodeAt(9))) << "a tag below a relation";
    EXPECT_FALSE(b.model.isTagMenuNode(*b.model.nodeAt(24)));
    ASSERT_TRUE(b.model.folderNamed("B"));
    // 7 time + 4 tag + 10 star nodes take indices 0 to 20, so the favourites root is 21, A is 22,
    // B is 23 and the all node is 24.
    EXPECT_EQ(b.model.indexOf(*b.model.folderNamed("B")), 23);
    EXPECT_FALSE(b.model.folderNamed("C"));
}

TEST(ArchiveBrowserModel, EntriesAreAddedDeletedAndCopiedAsText) {
    Browser b;
    const int id = b.model.addBlankEntry();
    // The next ID after the fixture's four entries.
    ASSERT_EQ(id, 5);
    const std::optional<ArchiveEntry> blank = b.rig.archive->entry(id);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->name, "\xd0\xc2\xbd\xa8\xce\xc4\xb1\xbe\xcc\xf5\xc4\xbf");  // 新建文本条目
    EXPECT_EQ(blank->colour, 1);
    EXPECT_EQ(blank->stars, 0);
    EXPECT_EQ(blank->tags, "");
    EXPECT_EQ(blank->time, b.rig.now);

    EXPECT_EQ(b.model.entryText(2, 1), "e2");
    EXPECT_EQ(b.model.entryText(2, 2), "text");
    EXPECT_EQ(b.model.entryText(2, 3), "china");
    EXPECT_EQ(b.model.entryText(2, 4), "2024年5月15日12时");
    EXPECT_EQ(b.model.entryText(2, 5), "2");
    EXPECT_EQ(b.model.entryText(99, 5), "") << "no such entry";

    const std::vector<ArchiveRow> rows = *b.model.rowsOf(b.model.tree()[4]);
    // A single row is named in the question; several rows give their count and a different title.
    const auto [one, oneTitle] = ArchiveBrowserModel::deleteQuestion({rows[0]});
    EXPECT_EQ(one, "\xc4\xe3\xd2\xaa\xc9\xbe\xb3\xfd e1 \r\n\xc8\xb7\xb6\xa8\xc2\xf0\xa3\xbf");
    EXPECT_EQ(oneTitle, "\xcc\xe1\xca\xbe");  // 提示
    const auto [many, manyTitle] = ArchiveBrowserModel::deleteQuestion({rows[0], rows[1]});
    EXPECT_NE(many.find("2"), std::string::npos);
    EXPECT_EQ(manyTitle, "\xc5\xfa\xc1\xbf\xc9\xbe\xb3\xfd");  // 批量删除

    // A body that cannot be removed (a non-empty folder in its place) keeps its entry.
    std::filesystem::remove(b.rig.body(1));
    std::filesystem::create_directories(b.rig.body(1) / "inside");
    // Only removed IDs are returned: 2 keeps its entry because its body cannot go, and 77 does not
    // exist. Five entries less two leaves three.
    EXPECT_EQ(b.model.deleteEntries({1, 2, 3, 77}), (std::vector<int>{1, 3}));
    EXPECT_EQ(b.rig.archive->count(), 3);
}

TEST(ArchiveBrowserModel, PastingIntoEveryKindOfNodeButAFolderKeepsTheClipboard) {
    Browser b;
    b.model.copy({4});
    // Walks every node in pre-order; pasting anywhere but a folder must fail and keep the
    // clipboard.
    for (int i = 0; const BrowserNode* node = b.model.nodeAt(i); ++i) {
        if (node->kind == Kind::FolderNode) continue;
        EXPECT_FALSE(b.model.paste(*node)) << node->label;
        EXPECT_FALSE(b.model.clipboardEmpty());
    }
    // The failed pastes leave both folders as the fixture built them.
    EXPECT_EQ(b.members("A"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.members("B"), (std::vector<int>{2}));
}

}  // namespace
}  // namespace qm
