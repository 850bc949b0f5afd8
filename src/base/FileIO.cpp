#include "base/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

// The names a write uses beside its target, all "." name mark token:
// the new bytes, the old bytes while they are copied aside, and the old
// bytes once they are whole (only while a file is written in place).
constexpr std::string_view kTemporaryMark = ".qmtmp-";
constexpr std::string_view kBackupPartMark = ".qmprt-";
constexpr std::string_view kBackupMark = ".qmold-";
constexpr size_t kSuffixLength = 10;

WriteStageHook gStageHook = nullptr;

void reached(WriteStage stage) {
    if (gStageHook) gStageHook(stage);
}

bool isSuffixCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// A token is the writer's pid, "-" and ten characters.
bool isToken(std::string_view s) {
    const size_t dash = s.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10 || s.size() != dash + 1 + kSuffixLength) return false;
    for (size_t i = 0; i < dash; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    for (size_t i = dash + 1; i < s.size(); ++i)
        if (!isSuffixCharacter(s[i])) return false;
    return true;
}

bool isLegacySuffix(std::string_view s) {
    if (s.size() != kSuffixLength) return false;
    for (char c : s)
        if (!isSuffixCharacter(c)) return false;
    return true;
}

struct WriteNames {
    fs::path temp;
    fs::path part;
    fs::path backup;
};

WriteNames namesFor(const fs::path& folder, const std::string& targetName, const std::string& token) {
    const std::string base = "." + targetName;
    return {folder / (base + std::string(kTemporaryMark) + token),
            folder / (base + std::string(kBackupPartMark) + token), folder / (base + std::string(kBackupMark) + token)};
}

std::string newToken() {
    return std::to_string(::getpid()) + "-" + randomSuffix();
}

bool isRegularNoFollow(const fs::path& path, struct stat* out = nullptr) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (out) *out = st;
    return true;
}

// Claims a temporary file just created: false when a sweeper took it in
// the moment before the lock (it is unlinked or locked by someone else).
// A file system without locks is written without one.
bool lockFresh(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// ---- the journal of writes under way

std::mutex gJournalMutex;
fs::path gJournal;

fs::path journalFolder() {
    std::lock_guard lock(gJournalMutex);
    return gJournal;
}

// A link named after the write's token pointing to its temporary file;
// empty when there is no journal or the note could not be made (the next
// write to the same target still settles what the write leaves).
fs::path noteInJournal(const std::string& token, const fs::path& temp) {
    const fs::path folder = journalFolder();
    if (folder.empty()) return {};
    std::error_code ec;
    const fs::path absolute = fs::absolute(temp, ec);
    if (ec) return {};
    const fs::path note = folder / token;
    if (::symlink(absolute.c_str(), note.c_str()) == 0) return note;
    if (errno != ENOENT || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) return {};
    return ::symlink(absolute.c_str(), note.c_str()) == 0 ? note : fs::path();
}

// ---- copying between open files

// Reads up to `size` bytes at `offset` (fewer only at the end of the file).
bool readAt(int fd, char* buffer, size_t size, off_t offset, size_t& got) {
    got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return true;
}

constexpr size_t kBlock = 1 << 16;

// Copies everything of `in` over `out` from the start, cuts `out` to the
// same length and flushes it; with `reportBlocks`, the stage hook hears of
// every block.
bool copyOver(int in, int out, bool reportBlocks) {
    std::string buffer(kBlock, '\0');
    off_t total = 0;
    for (;;) {
        size_t got = 0;
        if (!readAt(in, buffer.data(), kBlock, total, got)) return false;
        if (got == 0) break;
        if (::lseek(out, total, SEEK_SET) < 0 || !writeAll(out, std::string_view(buffer.data(), got))) return false;
        total += static_cast<off_t>(got);
        if (reportBlocks) reached(WriteStage::CopyingInPlace);
    }
    return ::ftruncate(out, total) == 0 && ::fsync(out) == 0;
}

void syncFolder(const fs::path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// Copies the target's old bytes aside into a whole, flushed backup.
bool backUpTarget(const fs::path& target, const WriteNames& names) {
    Fd in(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) return false;
    Fd part(::open(names.part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (part.get() < 0) return false;
    const bool whole = copyOver(in.get(), part.get(), false);
    if (::close(part.release()) != 0 || !whole || ::rename(names.part.c_str(), names.backup.c_str()) != 0) {
        ::unlink(names.part.c_str());
        return false;
    }
    syncFolder(names.backup.parent_path());
    return true;
}

// ---- settling what a killed writer left

// How the target compares with the old bytes (the backup) and the new
// bytes (the temporary file, -1 when it is missing) of an interrupted
// in-place write.
enum class TargetState { Old, New, Between, Foreign };

TargetState compareTarget(int target, int old, int fresh) {
    struct stat t {
    }, o{}, n{};
    if (::fstat(target, &t) != 0 || ::fstat(old, &o) != 0) return TargetState::Foreign;
    const off_t newSize = fresh >= 0 && ::fstat(fresh, &n) == 0 ? n.st_size : -1;
    bool sameAsOld = t.st_size == o.st_size;
    bool sameAsNew = t.st_size == newSize;
    // Copying and putting back both write from the start and cut the file
    // only at the end: its length lies between the two.
    const off_t shortest = newSize < 0 ? o.st_size : std::min(o.st_size, newSize);
    const off_t longest = std::max(o.st_size, newSize);
    if (t.st_size < shortest || t.st_size > longest) return TargetState::Foreign;
    std::string bt(kBlock, '\0'), bo(kBlock, '\0'), bn(kBlock, '\0');
    for (off_t offset = 0; offset < t.st_size; offset += static_cast<off_t>(kBlock)) {
        size_t gt = 0, go = 0, gn = 0;
        if (!readAt(target, bt.data(), kBlock, offset, gt) || !readAt(old, bo.data(), kBlock, offset, go) ||
            (fresh >= 0 && !readAt(fresh, bn.data(), kBlock, offset, gn)))
            return TargetState::Foreign;
        for (size_t i = 0; i < gt; ++i) {
            const bool asOld = i < go && bt[i] == bo[i];
            const bool asNew = i < gn && bt[i] == bn[i];
            if (!asOld && !asNew) return TargetState::Foreign;
            sameAsOld = sameAsOld && asOld;
            sameAsNew = sameAsNew && asNew;
        }
    }
    if (sameAsNew) return TargetState::New;
    if (sameAsOld) return TargetState::Old;
    return TargetState::Between;
}

// An interrupted in-place write: the target holds the old bytes, the new
// ones or a mix of both. A mix gets the old bytes back; either way the
// backup goes afterwards. False when the target was changed by someone
// else (or cannot be read): then nothing is touched.
bool settleBackup(const WriteNames& names, const fs::path& target) {
    Fd old(::open(names.backup.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    Fd out(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (old.get() < 0 || out.get() < 0) return false;
    Fd fresh(::open(names.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    switch (compareTarget(out.get(), old.get(), fresh.get())) {
        case TargetState::Foreign:
            return false;
        case TargetState::Between:
            if (!copyOver(old.get(), out.get(), true)) return false;
            break;
        case TargetState::Old:
        case TargetState::New:
            break;
    }
    return ::unlink(names.backup.c_str()) == 0;
}

bool olderThanStaleAge(const struct stat& st) {
    return std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) <
           std::chrono::system_clock::now() - kStaleTemporaryAge;
}

// What the write `token` to `targetName` in `folder` left, once its writer
// is gone. True when nothing of it is left; false while the writer runs or
// when its files are kept because they may be the only whole copy.
bool settleWrite(const fs::path& folder, const std::string& targetName, const std::string& token) {
    const WriteNames names = namesFor(folder, targetName, token);
    // Only a backup of our own is ever put into the target: one that
    // someone else planted in a shared folder under this name is left
    // alone. (The temporary file may carry the target's owner.)
    struct stat backupStat {};
    const bool hasBackup = isRegularNoFollow(names.backup, &backupStat);
    if (hasBackup && backupStat.st_uid != ::geteuid()) return false;
    struct stat st {};
    const bool hasTemp = isRegularNoFollow(names.temp, &st);
    // The writer holds its temporary file's lock until its end.
    Fd temp(hasTemp ? ::open(names.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK) : -1);
    if (hasTemp) {
        if (temp.get() < 0) return false;
        if (::flock(temp.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return false;
            // No locks on this file system: only age tells, and without a
            // lock an in-place write is never touched.
            if (!olderThanStaleAge(st) || hasBackup) return false;
        }
    }
    if (isRegularNoFollow(names.part)) ::unlink(names.part.c_str());
    if (hasBackup && !settleBackup(names, folder / targetName)) return false;
    if (hasTemp) ::unlink(names.temp.c_str());
    return true;
}

// Temporary files of this target that killed writers left behind.
void removeStaleTemporaries(const fs::path& folder, const fs::path& target) {
    const std::string targetName = target.filename().string();
    const std::string base = "." + targetName;
    std::vector<std::string> tokens;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(base)) continue;
        const std::string_view rest = std::string_view(name).substr(base.size());
        for (std::string_view mark : {kTemporaryMark, kBackupPartMark, kBackupMark}) {
            if (!rest.starts_with(mark)) continue;
            const std::string_view suffix = rest.substr(mark.size());
            if (isToken(suffix)) {
                tokens.emplace_back(suffix);
            } else if (mark == kTemporaryMark && isLegacySuffix(suffix)) {
                struct stat st {};
                if (isRegularNoFollow(it->path(), &st) && olderThanStaleAge(st)) ::unlink(it->path().c_str());
            }
        }
    }
    std::sort(tokens.begin(), tokens.end());
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    for (const std::string& token : tokens) settleWrite(folder, targetName, token);
}

// The new bytes are complete in `temp`; they go into the existing target
// without replacing it. Failures leave the old bytes (or, when even those
// cannot be put back, the backup and the temporary file beside the target).
bool writeInPlace(const WriteNames& names, const fs::path& target, std::string& error) {
    Fd out(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (out.get() < 0) {
        error = systemError("cannot write in place", target);
        return false;
    }
    if (!backUpTarget(target, names)) {
        error = systemError("cannot back up the file before writing it in place:", target);
        return false;
    }
    reached(WriteStage::BackupWritten);
    Fd fresh(::open(names.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fresh.get() < 0 || !copyOver(fresh.get(), out.get(), true)) {
        error = systemError("cannot write in place", target);
        Fd old(::open(names.backup.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (old.get() < 0 || !copyOver(old.get(), out.get(), true)) {
            error +=
                " (the old content is kept in " + names.backup.string() + ", the new in " + names.temp.string() + ")";
            return false;
        }
        ::unlink(names.backup.c_str());
        return false;
    }
    reached(WriteStage::CopiedInPlace);
    ::unlink(names.backup.c_str());
    return true;
}

DiskStamp stampOf(const struct stat& st) {
    return DiskStamp{st.st_dev, st.st_ino, st.st_size,
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Read where the kernel shows it: setting the umask to read it would let
// a file created meanwhile by another thread (the live backup's) miss it.
mode_t readUmask() {
    std::string status;
    if (readFile("/proc/self/status", status)) {
        const size_t at = status.find("\nUmask:");
        if (at != std::string::npos) return static_cast<mode_t>(std::strtoul(status.c_str() + at + 7, nullptr, 8));
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t currentUmask() {
    static const mode_t mask = readUmask();
    return mask;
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

    mode_t mode = options.mode ? *options.mode & 07777 : 0666 & ~currentUmask();
    bool keepOwner = false;
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (readOnly(target, old)) {
            errno = EACCES;
            result.error = systemError("the file is read-only:", target);
            return result;
        }
        if (!options.mode) mode = old.st_mode & 07777;
        keepOwner = true;
    }

    if (options.removeStale) removeStaleTemporaries(folder, target);
    const std::string targetName = target.filename().string();
    std::string token;
    WriteNames names;
    int raw = -1;
    int lockRaw = -1;
    for (int attempt = 0; attempt < 20 && raw < 0; ++attempt) {
        token = newToken();
        names = namesFor(folder, targetName, token);
        raw = ::open(names.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (raw < 0) {
            if (errno != EEXIST) break;
            continue;
        }
        // The lock sits on a descriptor of its own, so that closing the
        // written one still reports a late write error.
        lockRaw = ::open(names.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (lockRaw >= 0 && !lockFresh(lockRaw)) {
            // A sweeper took the new file in the moment before the lock.
            ::close(lockRaw);
            ::close(raw);
            lockRaw = raw = -1;
        }
    }
    if (raw < 0) {
        result.error = systemError("cannot create a temporary file in", folder);
        return result;
    }
    // Held to the end: the lock tells sweepers that this write goes on.
    const Fd lock(lockRaw);
    Fd fd(raw);
    const fs::path note = noteInJournal(token, names.temp);
    struct Unnote {
        const fs::path& note;
        bool keep = false;  // files left for a later sweep
        ~Unnote() {
            if (!note.empty() && !keep) ::unlink(note.c_str());
        }
    } unnote{note};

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
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0) result.stamp = stampOf(st);
    }
    int savedErrno = errno;
    if (::close(fd.release()) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        errno = savedErrno;
        result.error = systemError("cannot write", names.temp);
        ::unlink(names.temp.c_str());
        return result;
    }
    reached(WriteStage::TemporaryWritten);
    if (inPlace) {
        if (!writeInPlace(names, target, result.error)) {
            // Both kept when the old bytes could not be put back.
            if (isRegularNoFollow(names.backup))
                unnote.keep = true;
            else
                ::unlink(names.temp.c_str());
            return result;
        }
        ::unlink(names.temp.c_str());
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0) result.stamp = stampOf(st);
        result.ok = true;
        return result;
    }
    if (::rename(names.temp.c_str(), target.c_str()) != 0) {
        result.error = systemError("cannot replace", target);
        ::unlink(names.temp.c_str());
        return result;
    }
    if (options.flush) syncFolder(folder);  // makes the rename itself durable
    result.ok = true;
    return result;
}

std::optional<DiskStamp> diskStamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

mode_t copyPermissions(const fs::path& source) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) return 0600;
    return st.st_mode & 0777 & ~currentUmask();
}

mode_t copyPermissions(const std::vector<fs::path>& sources) {
    mode_t mode = 0777;
    for (const fs::path& source : sources) mode &= copyPermissions(source);
    return sources.empty() ? 0600 : mode;
}

void setWriteJournal(const fs::path& folder) {
    std::lock_guard lock(gJournalMutex);
    gJournal = folder;
}

int sweepInterruptedWrites() {
    const fs::path folder = journalFolder();
    if (folder.empty()) return 0;
    int settled = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path note = it->path();
        const fs::path temp = fs::read_symlink(note, ec);
        ec.clear();
        const std::string name = temp.filename().string();
        const size_t mark = name.rfind(kTemporaryMark);
        const std::string token = mark == std::string::npos ? std::string() : name.substr(mark + kTemporaryMark.size());
        // Only what a write of ours noted is settled; anything else is dropped.
        if (!temp.is_absolute() || name.size() < 2 || name[0] != '.' || mark < 2 || !isToken(token) ||
            note.filename() != token) {
            ::unlink(note.c_str());
            continue;
        }
        if (settleWrite(temp.parent_path(), name.substr(1, mark - 1), token)) {
            ::unlink(note.c_str());
            ++settled;
        }
    }
    return settled;
}

void setWriteStageHookForTests(WriteStageHook hook) {
    gStageHook = hook;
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
