#include "archive/ArchiveRecovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "archive/ArchiveDatabase.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

fs::path sibling(const fs::path& folder, const char* suffix) {
    const fs::path clean = folder.has_filename() ? folder : folder.parent_path();
    return clean.parent_path() / (clean.filename().string() + suffix);
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) syncFolder(to.parent_path());
    return !ec;
}

}  // namespace

RestorePaths::RestorePaths(const fs::path& f)
    : folder(f.has_filename() ? f : f.parent_path()),
      fresh(sibling(f, ".restoring")),
      old(sibling(f, ".replaced")),
      marker(sibling(f, ".restore")),
      lock(sibling(f, ".restore-lock")) {}

RestoreLock::RestoreLock(const fs::path& lockFile) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RestoreLock::~RestoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool archiveFolderOpens(const fs::path& folder) {
    if (!isFolder(folder)) return false;
    const DatabaseState state = checkArchiveDatabase(folder / "ZervaBase.dat");
    if (state == DatabaseState::Good) return true;
    return state == DatabaseState::Missing && !present(folder / "box");
}

void recoverHoldingLock(const RestorePaths& p) {
    // Nothing beside the folder: nothing to do, and the folder in place is
    // not even opened (a read-only check leaves SQLite's files behind).
    if (!present(p.marker) && !present(p.fresh) && !present(p.old)) return;
    std::error_code ec;
    if (present(p.marker)) {
        // The copy was complete and checked when the marker was written:
        // the swap goes on from where it stopped. A folder made empty in
        // between (a folder choice creating the default library) is no
        // archive and gives way.
        if (isFolder(p.folder) && present(p.fresh) && fs::is_empty(p.folder, ec) && !ec) fs::remove(p.folder, ec);
        if (present(p.folder) && present(p.fresh) && !present(p.old)) move(p.folder, p.old);
        if (!present(p.folder) && present(p.fresh)) move(p.fresh, p.folder);
    }
    // Without a folder in place, the one set aside comes back.
    if (!present(p.folder) && present(p.old)) move(p.old, p.folder);

    if (archiveFolderOpens(p.folder)) {
        fs::remove_all(p.old, ec);
        fs::remove_all(p.fresh, ec);
        fs::remove(p.marker, ec);
        return;
    }
    // The folder in place does not open but the one set aside does: back
    // to it, keeping the other beside it for the user.
    if (present(p.old) && !present(p.fresh) && archiveFolderOpens(p.old) && move(p.folder, p.fresh) &&
        move(p.old, p.folder))
        fs::remove(p.marker, ec);
}

void recoverInterruptedRestore(const fs::path& folder) {
    const RestorePaths p(folder);
    if (!present(p.marker) && !present(p.fresh) && !present(p.old)) return;
    RestoreLock lock(p.lock);
    if (!lock.held()) return;
    recoverHoldingLock(p);
}

}  // namespace qm
