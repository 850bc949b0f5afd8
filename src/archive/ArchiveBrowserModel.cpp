/*
 * Builds the browser's tree from the archive's classification and answers what each node lists,
 * alongside the entry clipboard, the per-column sort directions and the folder-name checks.
 * rebuild must run before the node queries: it stores archive_.classify() in classification_ and
 * replaces tree_. The fixed top order (time, tags, stars, favourites, all, then search) lets
 * isTagMenuNode and folderNamed find branches by position. Pointers and references into tree_
 * become invalid at the next rebuild, since it clears the vector. Time classes come from the
 * stored classification, while folders and the search list are read from the archive on each call.
 */
#include "archive/ArchiveBrowserModel.h"

#include <algorithm>

#include "base/FileIO.h"
#include "codec/TextCodec.h"

namespace qm {

namespace {

const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

// Copies the tag tree recursively. Tag nodes carry number 0 because rowsOf selects them by label.
BrowserNode tagBranch(const TagNode& tag) {
    BrowserNode node{tag.text, BrowserNodeKind::TagNodeKind, 0, {}};
    for (const TagNode& child : tag.children) node.children.push_back(tagBranch(child));
    return node;
}

// A std::set drops duplicates, so a label repeated deeper in the branch counts once.
void collect(const BrowserNode& node, std::set<std::string>& into) {
    into.insert(node.label);
    for (const BrowserNode& child : node.children) collect(child, into);
}

}  // namespace

const std::vector<BrowserNode>& ArchiveBrowserModel::rebuild() {
    classification_ = archive_.classify();
    // Clearing first invalidates every node pointer or index obtained before this call.
    tree_.clear();

    BrowserNode time{A("时间分类 "), BrowserNodeKind::TimeRoot, 0, {}};
    const char* const timeLabels[] = {"今天 ", "昨天 ", "前天 ", "本周 ", "本月 ", "之前... "};
    // Child k carries number k, which rowsOf uses to index classification_.timeClasses, so the six
    // labels must stay in the order of those classes.
    for (int k = 0; k < kTimeClassCount; ++k)
        time.children.push_back({A(timeLabels[k]), BrowserNodeKind::TimeClassNode, k, {}});
    tree_.push_back(std::move(time));

    BrowserNode tags{A("标签分类"), BrowserNodeKind::TagRoot, 0, {}};
    for (const TagNode& tag : classification_.tagTree()) tags.children.push_back(tagBranch(tag));
    tree_.push_back(std::move(tags));

    BrowserNode stars{A("星级分类"), BrowserNodeKind::StarRoot, 0, {}};
    for (int level : classification_.starLevels)
        stars.children.push_back({std::to_string(level) + A("星级"), BrowserNodeKind::StarNode, level, {}});
    tree_.push_back(std::move(stars));

    BrowserNode favourites{A("收藏夹"), BrowserNodeKind::FavouritesRoot, 0, {}};
    for (const FavouriteFolder& folder : classification_.favourites)
        if (!folder.name.empty()) favourites.children.push_back({folder.name, BrowserNodeKind::FolderNode, 0, {}});
    tree_.push_back(std::move(favourites));

    tree_.push_back({A("全部 (") + std::to_string(classification_.count) + ")", BrowserNodeKind::All, 0, {}});
    const ArchiveSearchResult& search = classification_.lastSearch;
    // Both conditions are needed: a search with no hits or a blank keyword leaves the tree with
    // five top nodes.
    if (!search.ids.empty() && !search.keyword.empty())
        tree_.push_back({A("搜索 (") + search.keyword + ")", BrowserNodeKind::Search, 0, {}});
    return tree_;
}

std::set<std::string> ArchiveBrowserModel::tagSet(const BrowserNode& node) {
    std::set<std::string> set;
    collect(node, set);
    return set;
}

std::optional<std::vector<ArchiveRow>> ArchiveBrowserModel::rowsOf(const BrowserNode& node) {
    switch (node.kind) {
        case BrowserNodeKind::TimeClassNode:
            return archive_.rows(classification_.timeClasses[node.number]);
        case BrowserNodeKind::TagNodeKind:
            return archive_.rowsByTags(tagSet(node));
        case BrowserNodeKind::StarNode:
            return archive_.rowsByStars(node.number);
        // The folder is looked up by label in the archive's current favourites. A name that no
        // longer exists yields an empty list rather than nullopt, so the list view is cleared.
        case BrowserNodeKind::FolderNode: {
            for (const FavouriteFolder& folder : archive_.favourites())
                if (folder.name == node.label) return archive_.rows(folder.members);
            return std::vector<ArchiveRow>{};
        }
        case BrowserNodeKind::All:
            return archive_.allRows();
        case BrowserNodeKind::Search:
            return archive_.rows(archive_.lastSearch().ids);
        default:
            // The four roots fall through here, and nullopt tells the caller to keep the list it
            // shows.
            return std::nullopt;
    }
}

// The IDs leave the source folder at once. The folder name is remembered so paste knows where they
// came from.
void ArchiveBrowserModel::cut(const BrowserNode& folder, const std::vector<int>& ids) {
    if (folder.kind != BrowserNodeKind::FolderNode) return;
    clipboard_ = ids;
    cutSource_ = folder.label;
    archive_.removeMembers(folder.label, ids);
}

void ArchiveBrowserModel::copy(const std::vector<int>& ids) {
    clipboard_ = ids;
    // Clearing the source makes the next paste add only, with no removal.
    cutSource_.clear();
}

bool ArchiveBrowserModel::paste(const BrowserNode& target) {
    if (target.kind != BrowserNodeKind::FolderNode || clipboard_.empty()) return false;
    // On a failed add the clipboard and source stay, so the paste can be tried again.
    if (!archive_.addMembers(target.label, clipboard_)) return false;
    // Cut and pasted back into the same folder: the entries stay there.
    if (!cutSource_.empty() && cutSource_ != target.label) archive_.removeMembers(cutSource_, clipboard_);
    clipboard_.clear();
    cutSource_.clear();
    return true;
}

bool ArchiveBrowserModel::search(std::string_view keyword, const ArchiveSearchFlags& flags,
                                 const ArchiveProgress& progress) {
    // An empty keyword returns before the archive is searched or the tree rebuilt.
    if (keyword.empty()) return false;
    archive_.search(keyword, flags, progress);
    rebuild();
    // The last top node is the search node only when rebuild added it, that is when the search
    // found IDs.
    return !tree_.empty() && tree_.back().kind == BrowserNodeKind::Search;
}

std::vector<ArchiveRow> ArchiveBrowserModel::sort(std::vector<ArchiveRow> rows, int column) {
    // Columns outside 1 … 5 come back unsorted and leave every flag as it was.
    if (column < 1 || column > 5) return rows;
    bool& ascending = sortAscending_[column - 1];
    rows = TextArchive::sortRows(std::move(rows), column, ascending);
    // Alternates per column: the first sort of column 2 passes false, the second true, the third
    // false again.
    ascending = !ascending;
    return rows;
}

bool ArchiveBrowserModel::nextSortAscending(int column) const {
    return column >= 1 && column <= 5 && sortAscending_[column - 1];
}

int ArchiveBrowserModel::addBlankEntry() {
    return archive_.addEntry(A("新建文本条目"), 1, 0, {}, {}, archive_.now());
}

std::pair<std::string, std::string> ArchiveBrowserModel::deleteQuestion(const std::vector<ArchiveRow>& selected) {
    if (selected.size() > 1)
        return {A("你要删除你选中的这") + std::to_string(selected.size()) + A("个条目\r\n确定吗？"), A("批量删除")};
    return {A("你要删除 ") + (selected.empty() ? std::string() : selected.front().name) + A(" \r\n确定吗？"),
            A("提示")};
}

std::vector<int> ArchiveBrowserModel::deleteEntries(const std::vector<int>& ids) {
    std::vector<int> gone;
    for (int id : ids)
        if (archive_.deleteEntry(id)) gone.push_back(id);
    return gone;
}

std::string ArchiveBrowserModel::entryText(int id, int which) {
    switch (which) {
        case 1:
            return ansiToUtf8(archive_.readField(id, A("文件名")));
        case 2: {
            // Checks the entry first so a missing ID gives "" rather than a decoded empty body.
            if (!archive_.entry(id)) return {};
            // The body in its own encoding (a mark, or UTF-8 by content), as it opens.
            std::string body;
            archive_.readBody(id, body);
            return TextCodec::decode(body, TextCodec::detect(body), kDefaultAnsiCodePage).utf8;
        }
        case 3:
            return ansiToUtf8(archive_.readField(id, A("标签")));
        case 4:
            return ansiToUtf8(archive_.readField(id, A("时间")));
        case 5:
            return archive_.entry(id) ? std::to_string(id) : std::string();
        default:
            return {};
    }
}

namespace {

// Visits the nodes in pre-order; stops when visit returns true.
template <class Visit>
bool walk(const std::vector<BrowserNode>& nodes, int& index, Visit visit) {
    for (const BrowserNode& node : nodes) {
        // The index counts a node before its children, giving pre-order numbers: the time root is
        // 0, its six classes 1 … 6, the tag root 7.
        if (visit(node, index++)) return true;
        if (walk(node.children, index, visit)) return true;
    }
    return false;
}

}  // namespace

const BrowserNode* ArchiveBrowserModel::nodeAt(int wanted) const {
    const BrowserNode* found = nullptr;
    int index = 0;
    // Stops at the first node numbered wanted. A number past the end leaves nullptr.
    walk(tree_, index, [&](const BrowserNode& node, int i) {
        if (i != wanted) return false;
        found = &node;
        return true;
    });
    return found;
}

int ArchiveBrowserModel::indexOf(const BrowserNode& wanted) const {
    int found = -1;
    int index = 0;
    walk(tree_, index, [&](const BrowserNode& node, int i) {
        // Matches by address, so the node must be one held in tree_; an equal copy gives -1.
        if (&node != &wanted) return false;
        found = i;
        return true;
    });
    return found;
}

bool ArchiveBrowserModel::isTagMenuNode(const BrowserNode& node) const {
    if (node.kind == BrowserNodeKind::TagRoot) return true;
    // tree_[1] is the tag root by rebuild's order. Only its direct children count, not deeper
    // tags.
    if (tree_.size() < 2) return false;
    for (const BrowserNode& top : tree_[1].children)
        if (&top == &node) return true;
    return false;
}

const BrowserNode* ArchiveBrowserModel::folderNamed(std::string_view name) const {
    // tree_[3] is the favourites root by rebuild's order. The first folder with that label is
    // returned.
    if (tree_.size() < 4) return nullptr;
    for (const BrowserNode& node : tree_[3].children)
        if (node.label == name) return &node;
    return nullptr;
}

ArchiveBrowserModel::NameCheck ArchiveBrowserModel::checkNewFolder(std::string_view name) const {
    // An empty name asks for another edit before the favourites are looked at.
    if (name.empty()) return NameCheck::EditAgain;
    const auto& folders = archive_.favourites();
    // Compared with the archive's current favourites, byte for byte, so names differing only in
    // spacing are distinct.
    if (std::any_of(folders.begin(), folders.end(), [&](const FavouriteFolder& f) { return f.name == name; }))
        return NameCheck::Duplicate;
    return NameCheck::Accept;
}

ArchiveBrowserModel::NameCheck ArchiveBrowserModel::checkRename(std::string_view oldName,
                                                                std::string_view newName) const {
    if (newName.empty()) return NameCheck::EditAgain;
    // Checked before duplicates, so keeping a folder's own name is not reported as a clash with
    // itself.
    if (newName == oldName) return NameCheck::Unchanged;
    return checkNewFolder(newName);
}

}  // namespace qm
