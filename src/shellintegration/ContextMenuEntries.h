#pragma once
// The entries of the context-menu tool: nine basic and twelve advanced,
// each registering one or more menu verbs. A verb runs the editor with one
// command of the command line ending in "/end": the clicked file's path
// between `prefix` and `suffix` makes that one argument (the entry that
// only opens the file has neither).

#include <string_view>
#include <vector>

namespace qm {

struct ContextVerb {
    std::string_view caption;  // the menu text (UTF-8)
    std::string_view id;       // ASCII, names the files written for the verb
    std::string_view prefix;   // e.g. "code:1."
    std::string_view suffix;   // "/end", or empty
};

struct ContextMenuEntry {
    std::string_view label;  // the entry in the tool (UTF-8)
    bool advanced = false;
    std::vector<ContextVerb> verbs;
};

// In the tool's order: the nine basic entries, then the twelve advanced.
const std::vector<ContextMenuEntry>& contextMenuEntries();

}  // namespace qm
