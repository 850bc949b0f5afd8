#include "archive/ArchiveBrowserModel.h"

#include <algorithm>

#include "codec/TextCodec.h"

namespace qm {

namespace {

const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

BrowserNode tagBranch(const TagNode& tag) {
    BrowserNode node{tag.text, BrowserNodeKind::TagNodeKind, 0, {}};
    for (const TagNode& child : tag.children) node.children.push_back(tagBranch(child));
    return node;
}

void collect(const BrowserNode& node, std::set<std::string>& into) {
    into.insert(node.label);
    for (const BrowserNode& child : node.children) collect(child, into);
}

}  // namespace

const std::vector<BrowserNode>& ArchiveBrowserModel::rebuild() {
    classification_ = archive_.classify();
    tree_.clear();

    BrowserNode time{A("时间分类 "), BrowserNodeKind::TimeRoot, 0, {}};
    const char* const timeLabels[] = {"今天 ", "昨天 ", "前天 ", "本周 ", "本月 ", "之前... "};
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
            return std::nullopt;
    }
}

void ArchiveBrowserModel::cut(const BrowserNode& folder, const std::vector<int>& ids) {
    if (folder.kind != BrowserNodeKind::FolderNode) return;
    clipboard_ = ids;
    cutSource_ = folder.label;
    archive_.removeMembers(folder.label, ids);
}

void ArchiveBrowserModel::copy(const std::vector<int>& ids) {
    clipboard_ = ids;
    cutSource_.clear();
}

bool ArchiveBrowserModel::paste(const BrowserNode& target) {
    if (target.kind != BrowserNodeKind::FolderNode || clipboard_.empty()) return false;
    if (!archive_.addMembers(target.label, clipboard_)) return false;
    // Cut and pasted back into the same folder: the entries stay there.
    if (!cutSource_.empty() && cutSource_ != target.label) archive_.removeMembers(cutSource_, clipboard_);
    clipboard_.clear();
    cutSource_.clear();
    return true;
}

ArchiveBrowserModel::NameCheck ArchiveBrowserModel::checkNewFolder(std::string_view name) const {
    if (name.empty()) return NameCheck::EditAgain;
    const auto& folders = archive_.favourites();
    if (std::any_of(folders.begin(), folders.end(), [&](const FavouriteFolder& f) { return f.name == name; }))
        return NameCheck::Duplicate;
    return NameCheck::Accept;
}

ArchiveBrowserModel::NameCheck ArchiveBrowserModel::checkRename(std::string_view oldName,
                                                                std::string_view newName) const {
    if (newName.empty()) return NameCheck::EditAgain;
    if (newName == oldName) return NameCheck::Unchanged;
    return checkNewFolder(newName);
}

}  // namespace qm
