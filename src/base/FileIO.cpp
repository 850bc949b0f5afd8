#include "base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace fs = std::filesystem;

namespace qm {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string systemError(const char* what, const fs::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

std::string randomSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i) s += digits[rng() % 36];
    return s;
}

}  // namespace

namespace {

// Reads an open file whole: straight into the string when its size is
// known, in pieces past that (a file that grows while it is read).
bool readOpenFile(int fd, std::string& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    bytes.clear();
    size_t filled = 0;
    if (st.st_size > 0) bytes.resize(static_cast<size_t>(st.st_size));
    char more[1 << 14];
    for (;;) {
        const bool inPlace = filled < bytes.size();
        ssize_t n = inPlace ? ::read(fd, bytes.data() + filled, bytes.size() - filled) : ::read(fd, more, sizeof more);
        if (n < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        if (!inPlace) {
            bytes.resize(filled);
            bytes.append(more, static_cast<size_t>(n));
        }
        filled += static_cast<size_t>(n);
    }
    bytes.resize(filled);
    return true;
}

}  // namespace

bool readFile(const fs::path& path, std::string& bytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    return readOpenFile(fd.get(), bytes);
}

bool readFileAt(int directoryFd, const char* relativePath, std::string& bytes) {
    Fd fd(::openat(directoryFd, relativePath, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    return readOpenFile(fd.get(), bytes);
}

WriteResult writeFileAtomic(const fs::path& requested, std::string_view bytes, const WriteOptions& options) {
    return writeFileAtomic(
        requested, [bytes](const WritePiece& write) { return write(bytes); }, options);
}

WriteResult writeFileAtomic(const fs::path& requested, const std::function<bool(const WritePiece&)>& produce,
                            const WriteOptions& options) {
    WriteResult result;
    fs::path target = requested;
    std::error_code ec;
    if (options.followSymlink && fs::is_symlink(requested, ec)) {
        fs::path resolved = fs::weakly_canonical(requested, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    mode_t mode = 0666;
    bool keepOwner = false;
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
        keepOwner = true;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    fs::path temp;
    int raw = -1;
    for (int attempt = 0; attempt < 20 && raw < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".qmtmp-" + randomSuffix());
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) {
        result.error = systemError("cannot create a temporary file in", folder);
        return result;
    }
    Fd fd(raw);
    bool failed = false;
    int writeErrno = 0;
    const bool produced = produce([&](std::string_view piece) {
        if (!failed && !writeAll(fd.get(), piece)) {
            failed = true;
            writeErrno = errno;
        }
        return !failed;
    });
    if (failed)
        errno = writeErrno;
    else if (!produced)
        errno = ECANCELED;
    bool written = produced && !failed && ::fsync(fd.get()) == 0;
    if (written) {
        if (keepOwner && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Not the owner: the new file keeps ours, the permissions still carry over.
        }
        ::fchmod(fd.get(), mode);
    }
    int savedErrno = errno;
    if (::close(fd.release()) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        errno = savedErrno;
        result.error = systemError("cannot write", temp);
        ::unlink(temp.c_str());
        return result;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        result.error = systemError("cannot replace", target);
        ::unlink(temp.c_str());
        return result;
    }
    // Make the rename itself durable.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    result.ok = true;
    return result;
}

bool appendFile(const fs::path& path, std::string_view bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    return fd.get() >= 0 && writeAll(fd.get(), bytes);
}

}  // namespace qm
