#pragma once
// The model behind the archive browser "Zerva库": the tree of
// classifications, the rows a node lists, the entry clipboard between
// favourites folders, and the checks of folder names edited in place.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/TextArchive.h"

namespace qm {

// What a tree node stands for (the kind numbers of the tree's branches).
enum class BrowserNodeKind {
    TimeRoot = 1,
    TimeClassNode = 2,
    TagRoot = 8,
    TagNodeKind = 80,
    StarRoot = 9,
    StarNode = 90,
    FavouritesRoot = 10,
    FolderNode = 100,
    All = 11,
    Search = 12,
};

struct BrowserNode {
    std::string label;  // literal, trailing spaces included (program text)
    BrowserNodeKind kind = BrowserNodeKind::All;
    int number = 0;  // the time class or the star level
    std::vector<BrowserNode> children;
};

class ArchiveBrowserModel {
public:
    explicit ArchiveBrowserModel(TextArchive& archive) : archive_(archive) {}

    // Classifies and builds the six top nodes (the search node only when
    // the last search found something for a non-empty keyword).
    const std::vector<BrowserNode>& rebuild();
    const std::vector<BrowserNode>& tree() const { return tree_; }
    const ArchiveClassification& classification() const { return classification_; }

    // The rows a node lists; nothing for the four roots (the list stays).
    std::optional<std::vector<ArchiveRow>> rowsOf(const BrowserNode& node);
    // A tag node's set: its label and the labels of all nodes below it.
    static std::set<std::string> tagSet(const BrowserNode& node);

    // ---- the entry clipboard (lives as long as the program)
    void cut(const BrowserNode& folder, const std::vector<int>& ids);
    void copy(const std::vector<int>& ids);
    // Only into a folder node with a non-empty clipboard; false otherwise
    // (the clipboard stays).
    bool paste(const BrowserNode& target);
    bool clipboardEmpty() const { return clipboard_.empty(); }

    // ---- search: an empty keyword does nothing. Rebuilds the tree; true
    // when its last top node is the search node (the browser selects it).
    bool search(std::string_view keyword, const ArchiveSearchFlags& flags, const ArchiveProgress& progress = {});

    // ---- sorting: one direction flag per column (1 ... 5), false at start
    // and kept as long as the model; each sort passes it, then inverts it.
    std::vector<ArchiveRow> sort(std::vector<ArchiveRow> rows, int column);
    bool nextSortAscending(int column) const;

    // ---- entries
    // "简洁模式新建": "新建文本条目", colour 1, no stars, no body, no tags, now.
    int addBlankEntry();
    // The question before deleting the selected rows (message, title).
    static std::pair<std::string, std::string> deleteQuestion(const std::vector<ArchiveRow>& selected);
    // The IDs that are gone afterwards (a body that stays keeps its entry).
    std::vector<int> deleteEntries(const std::vector<int>& ids);
    // What "&1 条目名称" ... "&5 条目ID" put on the clipboard (which = 1 ... 5), UTF-8.
    std::string entryText(int id, int which);

    // ---- nodes by their pre-order index (左列表扩展项)
    const BrowserNode* nodeAt(int index) const;
    int indexOf(const BrowserNode& node) const;
    // The tag menu belongs to "标签分类" and the top-level tags.
    bool isTagMenuNode(const BrowserNode& node) const;
    const BrowserNode* folderNamed(std::string_view name) const;

    // ---- folder names edited in place
    enum class NameCheck { Accept, EditAgain, Unchanged, Duplicate };
    NameCheck checkNewFolder(std::string_view name) const;
    NameCheck checkRename(std::string_view oldName, std::string_view newName) const;

private:
    TextArchive& archive_;
    ArchiveClassification classification_;
    std::vector<BrowserNode> tree_;
    std::vector<int> clipboard_;
    std::string cutSource_;
    std::array<bool, 5> sortAscending_{};
};

}  // namespace qm
