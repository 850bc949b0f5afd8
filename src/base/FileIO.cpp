#include "base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "base/SystemErrorText.h"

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
    return std::string(what) + " " + path.string() + ": " + systemErrorText(errno);
}

std::string randomSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i) s += digits[rng() % 36];
    return s;
}

ChownFunction gChown = nullptr;

int giveOwner(int fd, uid_t owner, gid_t group) {
    return gChown ? gChown(fd, owner, group) : ::fchown(fd, owner, group);
}

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISCHR(mode)) return FileKind::CharacterDevice;
    if (S_ISBLK(mode)) return FileKind::BlockDevice;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

// Root may write anything; a file without any write bit is still meant to stay.
bool readOnly(const fs::path& path, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

constexpr std::string_view kTemporaryMark = ".qmtmp-";
constexpr size_t kSuffixLength = 10;

fs::path temporaryName(const fs::path& folder, const fs::path& target) {
    return folder / ("." + target.filename().string() + std::string(kTemporaryMark) + randomSuffix());
}

// Temporary files of this target that a killed writer left behind.
void removeStaleTemporaries(const fs::path& folder, const fs::path& target) {
    const std::string prefix = "." + target.filename().string() + std::string(kTemporaryMark);
    const auto limit = std::chrono::system_clock::now() - kStaleTemporaryAge;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const auto modified = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
        if (modified < limit) ::unlink(it->path().c_str());
    }
}

// Copies the finished temporary file into the existing target (keeping the
// target's inode, and so its owner). False with a message on failure.
bool copyInto(const fs::path& temp, const fs::path& target, std::string& error) {
    Fd in(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
    Fd out(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0 || out.get() < 0) {
        error = systemError("cannot write in place", target);
        return false;
    }
    const auto failed = [&] {
        error = systemError("cannot write in place", target) + " (the new content is kept in " + temp.string() + ")";
        return false;
    };
    char buffer[1 << 16];
    off_t total = 0;
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (n > 0 && !writeAll(out.get(), std::string_view(buffer, static_cast<size_t>(n))))) return failed();
        if (n == 0) break;
        total += n;
    }
    if (::ftruncate(out.get(), total) != 0 || ::fsync(out.get()) != 0) return failed();
    return true;
}

}  // namespace

void setChownFunctionForTests(ChownFunction function) {
    gChown = function;
}

FileKind fileKind(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
    return kindOf(st.st_mode);
}

std::string_view fileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Missing:
        case FileKind::Regular:
            return {};
        case FileKind::Folder:
            return "文件夹";
        case FileKind::Fifo:
            return "命名管道 (FIFO)";
        case FileKind::CharacterDevice:
            return "字符设备";
        case FileKind::BlockDevice:
            return "块设备";
        case FileKind::Socket:
            return "套接字";
        case FileKind::Other:
            return "特殊文件";
    }
    return {};
}

std::string notRegularFileMessage(const fs::path& path) {
    const std::string_view name = fileKindName(fileKind(path));
    if (name.empty()) return {};
    return path.string() + " 不是普通文件，而是" + std::string(name);
}

bool isReadOnlyFile(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return readOnly(path, st);
}

namespace {

// Reads an open regular file whole: straight into the string when its size
// is known, in pieces past that (a file that grows while it is read).
bool readOpenFile(int fd, std::string& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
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
    // Non-blocking, so that opening a FIFO cannot hang before it is refused.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return false;
    return readOpenFile(fd.get(), bytes);
}

bool readFileAt(int directoryFd, const char* relativePath, std::string& bytes) {
    Fd fd(::openat(directoryFd, relativePath, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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
        if (readOnly(target, old)) {
            errno = EACCES;
            result.error = systemError("the file is read-only:", target);
            return result;
        }
        mode = old.st_mode & 07777;
        keepOwner = true;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    if (options.removeStale) removeStaleTemporaries(folder, target);
    fs::path temp;
    int raw = -1;
    for (int attempt = 0; attempt < 20 && raw < 0; ++attempt) {
        temp = temporaryName(folder, target);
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
    bool written = produced && !failed && (!options.flush || ::fsync(fd.get()) == 0);
    bool inPlace = false;
    if (written) {
        // Renaming a file we may not give to its owner would make it ours.
        if (keepOwner && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            giveOwner(fd.get(), old.st_uid, old.st_gid) != 0)
            inPlace = true;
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
    if (inPlace) {
        if (!copyInto(temp, target, result.error)) {
            // Kept when the target may be half written: it is the only whole copy.
            if (result.error.find(temp.string()) == std::string::npos) ::unlink(temp.c_str());
            return result;
        }
        ::unlink(temp.c_str());
        result.ok = true;
        return result;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        result.error = systemError("cannot replace", target);
        ::unlink(temp.c_str());
        return result;
    }
    if (options.flush) {
        // Make the rename itself durable.
        Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) ::fsync(dir.get());
    }
    result.ok = true;
    return result;
}

bool flushFileSystem(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.get() >= 0 && ::syncfs(fd.get()) == 0;
}

bool appendFile(const fs::path& path, std::string_view bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    return fd.get() >= 0 && writeAll(fd.get(), bytes);
}

}  // namespace qm
