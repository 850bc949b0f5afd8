#pragma once
// The tree menu "快捷目录菜单" of the quick-directory tree: which items it
// shows and enables for the selected node, and the actions that change the
// lists.

#include <filesystem>
#include <optional>

#include "recent/PathList.h"
#include "recent/QuickDirectoryModel.h"

namespace qm {

struct QuickTreeMenuState {
    // The first item, captioned with the entry's full path: shown only for an entry.
    bool openVisible = false;
    std::filesystem::path openCaption;  // empty when hidden
    // "&W 用文件管理器打开": needs an entry to take the folder from.
    bool showInFileManagerEnabled = false;
    // "&E 添加到收藏": entries of "最近文件" and "当前目录".
    bool addToFavouritesEnabled = false;
    // "&R 添加收藏文件", "&A 添加收藏文件夹" and the separator before them:
    // the "收藏夹" node and everything below it.
    bool favouriteAddersVisible = false;
    // "&X 移除记录": recent files and the favourites themselves.
    bool removeEnabled = false;
};

// `selected` may be null (nothing selected).
QuickTreeMenuState quickTreeMenuState(const QuickNode* selected);

// The file the first item or a double-click opens; nothing for the top
// nodes and for folders (favourite folders do not open).
std::optional<std::filesystem::path> quickNodeFileToOpen(const QuickNode& node);

// The folder "&W 用文件管理器打开" shows: a folder itself, else the entry's folder.
std::optional<std::filesystem::path> quickNodeFolderToShow(const QuickNode& node);

// "&X 移除记录" on a recent file or a favourite: the entry at the node's key
// leaves its list. False for other nodes.
bool removeQuickNodeEntry(const QuickNode& node, const RecentFiles& recent, const FavouriteFiles& favourites);

// "&E 添加到收藏": FavouriteFiles::add with the entry's path, when allowed.
bool addQuickNodeToFavourites(const QuickNode& node, const FavouriteFiles& favourites);

}  // namespace qm
