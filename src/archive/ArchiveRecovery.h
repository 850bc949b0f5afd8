#pragma once
// A restore swaps two folders by renames. Before the first rename it writes
// a marker beside the archive folder: the copy in <folder>.restoring is
// complete and checked, and the swap is to be finished. A program killed
// between the renames finds the marker at its next start and finishes the
// swap (or rolls it back when the new folder does not open). Nothing beside
// the archive folder is ever deleted unless the archive in place opens.
//
// A restore holds a lock file beside the folder from its first step to its
// last; the recovery does nothing while another restore holds it.

#include <filesystem>

namespace qm {

struct RestorePaths {
    explicit RestorePaths(const std::filesystem::path& folder);
    std::filesystem::path folder;  // the archive folder
    std::filesystem::path fresh;   // <folder>.restoring: the backup being restored
    std::filesystem::path old;     // <folder>.replaced: the archive while it is swapped out
    std::filesystem::path marker;  // <folder>.restore: the swap is to be finished
    std::filesystem::path lock;    // <folder>.restore-lock
};

class RestoreLock {
public:
    // Never waits: held() is false while another restore holds the lock.
    explicit RestoreLock(const std::filesystem::path& lockFile);
    ~RestoreLock();
    RestoreLock(const RestoreLock&) = delete;
    RestoreLock& operator=(const RestoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Whether the archive in `folder` opens: its database is the archive's and
// reads back whole, or the folder holds no archive yet (no database, no
// bodies: nothing to lose).
bool archiveFolderOpens(const std::filesystem::path& folder);

// Finishes or rolls back an interrupted restore of `folder` and removes what
// a killed restore left beside it, once the archive in place opens. Does
// nothing when there is nothing beside the folder (three lookups) or when a
// restore is running. The caller holds no lock.
void recoverInterruptedRestore(const std::filesystem::path& folder);
// The same for a caller that holds the lock (a restore tidying up first).
void recoverHoldingLock(const RestorePaths& paths);

}  // namespace qm
