/*
 * Turns the selected node of the quick-directory tree into the state of its menu items and into
 * the paths and list changes its actions need. Each action checks the node's kind again by itself,
 * so a caller that never asks quickTreeMenuState still cannot open, remove or add a top node.
 */
#include "recent/QuickDirectoryMenu.h"

#include "codec/TextCodec.h"
#include "settings/PathText.h"

namespace qm {

QuickTreeMenuState quickTreeMenuState(const QuickNode* selected) {
    QuickTreeMenuState state;
    if (!selected) return state;
    const QuickNode& node = *selected;
    // Only entries carry a path, so the three top nodes leave openVisible false and the caption
    // empty.
    state.openVisible = node.isEntry();
    if (state.openVisible) state.openCaption = node.path;
    state.showInFileManagerEnabled = node.isEntry();
    state.addToFavouritesEnabled = node.kind == QuickNodeKind::Recent || node.kind == QuickNodeKind::Current;
    state.favouriteAddersVisible = node.underFavourites();
    // Removal works on an entry's key: the favourites node has none (taking
    // key 0 would shift the oldest favourite out of the list), while each
    // favourite has one.
    state.removeEnabled = node.kind == QuickNodeKind::Recent || node.kind == QuickNodeKind::Favourite;
    return state;
}

std::optional<std::filesystem::path> quickNodeFileToOpen(const QuickNode& node) {
    // Favourite folders, and folders found inside them, carry the `folder` flag, so only files
    // reach the caller.
    if (!node.isEntry() || node.folder) return std::nullopt;
    return node.path;
}

std::optional<std::filesystem::path> quickNodeFolderToShow(const QuickNode& node) {
    if (!node.isEntry()) return std::nullopt;
    if (node.folder) return node.path;
    // The folder comes from the path text alone, without touching the disk: /a/b/c.txt gives /a/b.
    return node.path.parent_path();
}

bool removeQuickNodeEntry(const QuickNode& node, const RecentFiles& recent, const FavouriteFiles& favourites) {
    if (node.kind == QuickNodeKind::Recent) return recent.remove(node.key);
    if (node.kind == QuickNodeKind::Favourite) return favourites.remove(node.key);
    return false;
}

bool addQuickNodeToFavourites(const QuickNode& node, const FavouriteFiles& favourites) {
    // Reuses the menu rule, so only recent files and files of the current folder are added; the
    // path is turned into the list's Ansi text first.
    if (!quickTreeMenuState(&node).addToFavouritesEnabled) return false;
    return favourites.add(pathToAnsiText(node.path));
}

}  // namespace qm
