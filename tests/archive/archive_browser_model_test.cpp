#include <gtest/gtest.h>

#include "archive/ArchiveBrowserModel.h"
#include "support/ArchiveRig.h"

namespace qm {
namespace {

using test::ArchiveRig;
using Kind = BrowserNodeKind;

std::vector<int> idsOf(const std::optional<std::vector<ArchiveRow>>& rows) {
    std::vector<int> ids;
    if (rows)
        for (const ArchiveRow& r : *rows) ids.push_back(r.id);
    return ids;
}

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
        for (int i = 1; i <= 4; ++i) rig.add("e" + std::to_string(i), i % 2 ? "asia" : "china");
        EXPECT_TRUE(rig.archive->newFolder("A"));
        EXPECT_TRUE(rig.archive->newFolder("B"));
        EXPECT_TRUE(rig.archive->addMembers("A", {1, 2, 3}));
        EXPECT_TRUE(rig.archive->addMembers("B", {2}));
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
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[1].children[0])), (std::vector<int>{1, 2, 3, 4}));  // asia and below
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[1].children[0].children[0])), (std::vector<int>{2, 4}));
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[0].children[0])), (std::vector<int>{1, 2, 3, 4}));  // today
    EXPECT_EQ(idsOf(b.model.rowsOf(tree[4])), (std::vector<int>{1, 2, 3, 4}));
    for (int root = 0; root < 4; ++root) EXPECT_FALSE(b.model.rowsOf(tree[root])) << root;
}

TEST(ArchiveBrowserModel, SearchNodeAppearsOnlyForAFoundKeyword) {
    Browser b;
    ASSERT_TRUE(b.rig.archive->search("e3", {}));
    ASSERT_EQ(b.model.rebuild().size(), 6u);
    EXPECT_EQ(b.model.tree()[5].label, "\xcb\xd1\xcb\xf7 (e3)");  // "搜索 (e3)"
    EXPECT_EQ(idsOf(b.model.rowsOf(b.model.tree()[5])), (std::vector<int>{3}));
    ASSERT_TRUE(b.rig.archive->search("nothing", {}));
    EXPECT_EQ(b.model.rebuild().size(), 5u);
}

TEST(ArchiveBrowserModel, CutMovesCopyKeepsAndPasteNeedsAFolder) {
    Browser b;
    b.model.cut(folderNode(b.model, "A"), {1, 3});
    EXPECT_EQ(b.members("A"), (std::vector<int>{2})) << "A loses them at the cut";
    EXPECT_TRUE(b.model.paste(folderNode(b.model, "B")));
    EXPECT_EQ(b.members("B"), (std::vector<int>{2, 1, 3}));
    EXPECT_TRUE(b.model.clipboardEmpty());

    b.model.copy({2, 4});
    EXPECT_FALSE(b.model.paste(b.model.tree()[4])) << "not a folder";
    EXPECT_FALSE(b.model.clipboardEmpty()) << "the clipboard stays";
    EXPECT_TRUE(b.model.paste(folderNode(b.model, "A")));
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

}  // namespace
}  // namespace qm
