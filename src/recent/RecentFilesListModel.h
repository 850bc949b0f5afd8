#pragma once
// The items of the main window's list "最近打开的文件": each shows the file's
// folder, shortened in the middle so that folder and name together keep to
// about 24 characters, followed by the file name.

#include <string>
#include <string_view>
#include <vector>

#include "recent/PathList.h"

namespace qm {

struct RecentListItem {
    int key = 0;
    std::string path;   // Ansi, as the list holds it
    std::string label;  // Ansi
};

// Keys 22 down to 1 (non-empty values), newest first.
std::vector<RecentListItem> recentListItems(const RecentFiles& recent);
std::vector<RecentListItem> recentListItems(const std::vector<PathEntry>& entries);

// The folder (with its trailing separator) shortened to 24 - L characters,
// L being the file name's length in characters, then the file name.
std::string recentListLabel(std::string_view ansiPath);

// A text of more than `limit` characters keeps its first and its last
// limit / 2 - 1 characters (division truncated), joined by "..."; a shorter
// text is kept. Characters, not bytes, are counted.
std::string shortenInMiddle(std::string_view ansi, long long limit);

}  // namespace qm
