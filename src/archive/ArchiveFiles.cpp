/*
 * Checks and opens files below an archive folder one path component at a time, refusing any
 * component that is a symbolic link or of the wrong kind. plainPathInside and plainFolderInside
 * test each component with lstat. openPlainAt instead opens each component with openat relative to
 * the previous descriptor, and readPlainInside and readPlainAt read through the descriptor it
 * returns. relativeParts is the shared lexical step that rejects a path outside the folder.
 */
#include "archive/ArchiveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qm {

namespace fs = std::filesystem;

namespace {

// The components of `file` below `folder`, or false when it is not below.
bool relativeParts(const fs::path& folder, const fs::path& file, fs::path& relative) {
    relative = file.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative == ".") return false;
    for (const fs::path& part : relative)
        if (part == "..") return false;
    return true;
}

bool readAll(int fd, std::string& bytes) {
    struct stat st {};
    // Only a regular file is read. The fstat size only sizes the reservation; the loop reads until
    // read returns 0, retrying on EINTR.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bytes.clear();
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

bool plainPathInside(const fs::path& folder, const fs::path& file, bool mayBeMissing) {
    fs::path relative;
    if (!relativeParts(folder, file, relative)) return false;
    fs::path at = folder;
    auto part = relative.begin();
    // The folder itself is never lstat'ed, so it may be a link; each component after it is
    // checked.
    for (auto next = part; part != relative.end(); part = next) {
        ++next;
        at /= *part;
        struct stat st {};
        // A missing component is accepted only when it is the last one and mayBeMissing is set, so
        // /lib/box/new.txt may be missing but /lib/nobox/new.txt may not.
        if (::lstat(at.c_str(), &st) != 0) return mayBeMissing && errno == ENOENT && next == relative.end();
        const bool last = next == relative.end();
        // Every component but the last must be a real directory and the last a regular file. A
        // link fails both tests, since lstat describes the link itself.
        if (last ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

bool plainFolderInside(const fs::path& folder, const fs::path& inner) {
    const fs::path relative = inner.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty()) return false;
    // Unlike plainPathInside, the folder itself counts as inside.
    if (relative == ".") return true;
    fs::path at = folder;
    for (const fs::path& part : relative) {
        if (part == "..") return false;
        at /= part;
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

// folderFd stays open and belongs to the caller. Each intermediate descriptor is closed once the
// next component is opened, or on failure.
int openPlainAt(int folderFd, const std::string& relative) {
    if (folderFd < 0 || relative.empty()) return -1;
    int at = folderFd;
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty part rejects a leading, trailing or doubled slash, and .. rejects climbing out.
        if (part.empty() || part == "..") {
            if (at != folderFd) ::close(at);
            return -1;
        }
        const bool last = slash == std::string::npos;
        // O_NOFOLLOW makes openat fail on a link at any component, and O_DIRECTORY makes a middle
        // component fail unless it is a directory. O_NONBLOCK on the last keeps the open of a FIFO
        // from waiting for a writer; the fstat below then rejects it.
        const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (last ? O_NONBLOCK : O_DIRECTORY);
        const int fd = ::openat(at, part.c_str(), flags);
        if (at != folderFd) ::close(at);
        if (fd < 0) return -1;
        if (last) {
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        at = fd;
        start = slash + 1;
    }
}

bool readPlainAt(int folderFd, const std::string& relative, std::string& bytes) {
    const int fd = openPlainAt(folderFd, relative);
    if (fd < 0) return false;
    const bool ok = readAll(fd, bytes);
    ::close(fd);
    return ok;
}

bool readPlainInside(const fs::path& folder, const fs::path& file, std::string& bytes) {
    fs::path relative;
    if (!relativeParts(folder, file, relative)) return false;
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return false;
    // generic_string gives '/' separators, which is what openPlainAt splits on.
    const bool ok = readPlainAt(folderFd, relative.generic_string(), bytes);
    ::close(folderFd);
    return ok;
}

}  // namespace qm
