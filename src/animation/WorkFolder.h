#pragma once
// The player's working folders ("Txtv" for an opened TXTv, "TxtvC" for
// packing one, "TxtvP" for a played video) live in a folder of the user's
// own below $TMPDIR (/tmp when unset), mode 0700: a fixed shared name in
// a world-writable folder would let another user plant or read frames.

#include <filesystem>
#include <string>

namespace qm::animation {

struct WorkFolderResult {
    std::filesystem::path path;
    std::string error;  // UTF-8 message when path is empty
};

// $TMPDIR/quillmere-<uid>/glyphreel, created 0700; refused when the user
// folder belongs to someone else or is a link.
WorkFolderResult privateWorkRoot();

// root/name emptied and created again.
WorkFolderResult freshWorkFolder(const std::string& name);

}  // namespace qm::animation
