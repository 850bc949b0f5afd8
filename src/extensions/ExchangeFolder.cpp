/*
 * Wraps the exchange folder's file operations in POSIX calls that check what a name really is:
 * lstat and O_NOFOLLOW keep symbolic links from counting as requests, and fstat after opening
 * checks the very file that was opened.
 */
#include "extensions/ExchangeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/DataRoot.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

std::int64_t nanoseconds(const timespec& t) {
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

fs::path ExchangeFolder::defaultPath() {
    return DataRoot::userPath("fas");
}

bool ExchangeFolder::prepare() const {
    std::error_code ec;
    // Errors here are not checked; mkdir below fails when the parent could not be made.
    fs::create_directories(path_.parent_path(), ec);
    if (::mkdir(path_.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    // lstat, not stat, so a link to a folder fails the folder test.
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::geteuid()) return false;
    // Only the group and other write bits are removed; the other permission bits stay as they
    // were.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
        ::chmod(path_.c_str(), st.st_mode & 07777 & ~(S_IWGRP | S_IWOTH)) != 0)
        return false;
    return true;
}

std::optional<FileStamp> ExchangeFolder::stamp(std::string_view name) const {
    struct stat st {};
    if (::lstat(file(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

bool ExchangeFolder::read(std::string_view name, std::string& bytes) const {
    // O_NONBLOCK: a pipe put there under a request's name must not hang the editor.
    int fd = ::open(file(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Testing the opened descriptor, not the name, leaves no gap in which the name could change
    // between the test and the read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readDescriptor(fd, bytes);
    ::close(fd);
    return ok;
}

bool ExchangeFolder::readDescriptor(int fd, std::string& bytes) {
    bytes.clear();
    struct stat st {};
    // The size only sizes the reserve; reading goes on to end of file in 64 KiB chunks, retrying
    // reads a signal interrupted, and a failure leaves the bytes read so far.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

int ExchangeFolder::openSnapshot(const fs::path& file) {
    // No O_NOFOLLOW here, since the document's path may be a link; the caller owns the returned
    // descriptor and must close it.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void ExchangeFolder::remove(std::string_view name) const {
    ::unlink(file(name).c_str());
}

}  // namespace qm
