/*
 * Builds the labels of the recent-files list: each path is split at its last '/', the folder part
 * is shortened in the middle to leave room for the name, and each item keeps its key and full path
 * beside the label.
 */
#include "recent/RecentFilesListModel.h"

#include "editor/ScriptStringHelpers.h"

namespace qm {

std::string shortenInMiddle(std::string_view ansi, long long limit) {
    if (ScriptStringHelpers::length(ansi) <= limit) return std::string(ansi);
    // Example: with limit 10 each side keeps 4 characters, giving 4 + 3 + 4 = 11, so the result
    // can run one or two characters over the limit.
    const long long kept = limit / 2 - 1;
    return ScriptStringHelpers::left(ansi, kept) + "..." + ScriptStringHelpers::right(ansi, kept);
}

std::string recentListLabel(std::string_view ansiPath) {
    // '/' is never the second byte of a GBK character, so a byte search is safe.
    const size_t slash = ansiPath.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view{} : ansiPath.substr(0, slash + 1);
    const std::string_view name = slash == std::string_view::npos ? ansiPath : ansiPath.substr(slash + 1);
    // A name of 10 characters leaves 14 for the folder; a path without '/' has an empty folder,
    // which a non-negative limit keeps empty.
    return shortenInMiddle(folder, 24 - ScriptStringHelpers::length(name)) + std::string(name);
}

std::vector<RecentListItem> recentListItems(const std::vector<PathEntry>& entries) {
    std::vector<RecentListItem> items;
    items.reserve(entries.size());
    for (const PathEntry& e : entries) items.push_back({e.key, e.path, recentListLabel(e.path)});
    return items;
}

std::vector<RecentListItem> recentListItems(const RecentFiles& recent) {
    return recentListItems(recent.read());
}

}  // namespace qm
