#include "archive/ArchiveBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <set>

#include "archive/ArchiveFiles.h"
#include "archive/ArchiveRecovery.h"
#include "archive/TextArchive.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "base/ZipArchive.h"
#include "codec/TextCodec.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}
std::string ansiPath(const fs::path& path) {
    return utf8ToAnsi(path.string());
}

bool isDatabaseFile(const fs::path& relative) {
    const std::string name = relative.filename().string();
    return relative.has_parent_path() ? false : name.starts_with("ZervaBase.dat");
}

// The archive folder's files below `work`: bodies and small files linked
// (nothing is copied byte by byte when both folders share a file system),
// copied through the atomic writer otherwise. The database is left out; it
// is copied consistently by SQLite. A symbolic link is never followed: a
// link in box/ to a file of the system would put that file in the backup.
bool mirrorFolder(const fs::path& from, const fs::path& work) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(from);
        if (isDatabaseFile(relative)) continue;
        const fs::path target = work / relative;
        const fs::file_type type = it->symlink_status(ec).type();
        if (ec) return false;
        if (type == fs::file_type::directory) {
            fs::create_directories(target, ec);
            if (ec) return false;
            continue;
        }
        if (type != fs::file_type::regular) continue;  // links and devices stay out of a backup
        fs::create_hard_link(it->path(), target, ec);
        if (!ec) {
            // link(2) does not follow a link either: a file replaced by a
            // link since it was listed gives a link here, which goes.
            struct stat st {};
            if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) fs::remove(target, ec);
            ec.clear();
            continue;
        }
        ec.clear();
        std::string bytes;
        if (!readPlainInside(from, it->path(), bytes)) continue;  // became a link meanwhile
        if (!writeFileAtomic(target, bytes, WriteOptions{.followSymlink = false}).ok) return false;
    }
    return !ec;
}

// A refused or stopped operation: the user's own choice, no failure.
void tellAbandoned(UserPrompt& prompt) {
    prompt.message(A("你放弃了操作"), A("中止"), MessageIcon::Warning);
}

ZipProgress zipProgress(const BackupProgress& progress) {
    if (!progress) return {};
    return [&progress](std::uint64_t done, std::uint64_t total) {
        return progress(static_cast<long long>(done), static_cast<long long>(total));
    };
}

}  // namespace

ArchiveBackup::ArchiveBackup(TextArchive& archive, fs::path programFolder, UserPrompt& prompt)
    : archive_(archive), programFolder_(std::move(programFolder)), prompt_(prompt) {}

std::string ArchiveBackup::withThousands(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return value < 0 ? "-" + digits : digits;
}

ZipLimits ArchiveBackup::backupLimits() {
    ZipLimits limits;
    limits.maxRatio = std::numeric_limits<std::uint64_t>::max();
    return limits;
}

fs::path ArchiveBackup::defaultBackupPath() const {
    // Folder names on this system are UTF-8, never program text.
    const fs::path folder = programFolder_ / "备份";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder / (ansiToUtf8(A("Zerva备份_") + archiveDateTimeText(archive_.now())) + ".zip");
}

bool ArchiveBackup::backup(const fs::path& target, const BackupProgress& progress) {
    return reportBackup(target, runBackup(target, progress));
}

ArchiveBackup::Outcome ArchiveBackup::runBackup(const fs::path& target, const BackupProgress& progress) {
    archive_.chooseFolder();
    const fs::path folder = archive_.folder();
    const fs::path work = programFolder_ / "temp_zip";
    // The new backup is written and read back under a name of its own, and
    // takes the target's name (replacing an older backup there) only when
    // it restores.
    const fs::path checking = target.parent_path() / ("." + target.filename().string() + ".qmcheck");
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    ZipResult packed;
    const bool hasDatabase = fs::exists(folder / "ZervaBase.dat", ec);
    const bool copied =
        !ec && mirrorFolder(folder, work) && (!hasDatabase || archive_.copyDatabaseTo(work / "ZervaBase.dat"));
    std::set<std::string> names;
    if (copied) {
        packed = ZipArchive::compressFolder(work, checking, zipProgress(progress));
        for (const fs::path& file : packed.files) names.insert(file.lexically_relative(work).generic_string());
    }
    fs::remove_all(work, ec);
    Outcome outcome;
    if (packed.cancelled) {
        outcome.status = Status::Cancelled;
        return outcome;
    }
    if (!packed.ok) {
        fs::remove(checking, ec);
        return outcome;
    }

    // Read back as a restore reads it: every entry within the limits, the
    // same files, and a database that passes the restore's checks.
    fs::create_directories(work, ec);
    const ZipResult back = ZipArchive::extractAll(checking, work, backupLimits());
    bool good = back.ok && std::set<std::string>(back.names.begin(), back.names.end()) == names;
    if (good && hasDatabase) {
        outcome.database = checkArchiveDatabase(work / "ZervaBase.dat", limits_);
        good = outcome.database == DatabaseState::Good;
    }
    fs::remove_all(work, ec);
    if (!good) {
        fs::remove(checking, ec);
        outcome.problem = Problem::Unverified;
        return outcome;
    }
    fs::rename(checking, target, ec);
    if (ec) {
        fs::remove(checking, ec);
        return outcome;
    }
    const auto size = fs::file_size(target, ec);
    if (ec) return outcome;
    outcome.status = Status::Done;
    outcome.bytes = static_cast<long long>(size);
    return outcome;
}

std::string ArchiveBackup::problemText(const Outcome& outcome) const {
    switch (outcome.problem) {
        case Problem::NoDatabase:
            return A("\r\n备份中没有数据表 ZervaBase.dat");
        case Problem::Unverified:
            return A("\r\n写出的备份没有通过读回检查，没有保存");
        case Problem::Busy:
            return A("\r\n另一个还原正在进行");
        case Problem::Leftover:
            return A("\r\n上次中断的还原留下了文件夹，而当前的库无法打开，请先检查：\r\n") + ansiPath(outcome.leftover);
        case Problem::Database:
            switch (outcome.database) {
                case DatabaseState::Foreign:
                    return A("\r\n其中的 ZervaBase.dat 不是Zerva库的数据表");
                case DatabaseState::Damaged:
                    return A("\r\n其中的 ZervaBase.dat 已损坏");
                case DatabaseState::TooLarge:
                    return A("\r\n其中的数据表超出了可以读取的范围（条目太多、条目太大或读取太久）");
                default:
                    return {};
            }
        default:
            return {};
    }
}

bool ArchiveBackup::reportBackup(const fs::path& target, const Outcome& outcome) {
    if (outcome.status == Status::Cancelled) {
        tellAbandoned(prompt_);
        return false;
    }
    if (outcome.status != Status::Done) {
        prompt_.message(A("备份到：") + ansiPath(target) + A("时出错！") + problemText(outcome), A("备份失败"),
                        MessageIcon::Critical);
        return false;
    }
    const long long bytes = outcome.bytes;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%02lld", bytes % 1048576 * 100 / 1048576);
    prompt_.message(A("已备份到：") + ansiPath(target) + "\r\n" + withThousands(bytes) + A("字节(") +
                        withThousands(bytes / 1048576) + "." + fraction + "MB)",
                    A("备份成功！"), MessageIcon::Information);
    return true;
}

bool ArchiveBackup::restore(const fs::path& backupFile, const BackupProgress& progress) {
    if (!confirmRestore()) return false;
    return reportRestore(backupFile, runRestore(backupFile, progress));
}

bool ArchiveBackup::confirmRestore() {
    archive_.close();
    if (prompt_.confirm(A("你的当前操作：还原 Zerva库 将删除当前所有Zerva库数据\r\n请确认！"), ConfirmLayout::OkCancel,
                        A("危险！")) == ConfirmResult::Cancel) {
        tellAbandoned(prompt_);
        return false;
    }
    return true;
}

ArchiveBackup::Outcome ArchiveBackup::runRestore(const fs::path& backupFile, const BackupProgress& progress) {
    archive_.chooseFolder();
    const RestorePaths p(archive_.folder());
    Outcome outcome;
    RestoreLock lock(p.lock);
    if (!lock.held()) {
        outcome.problem = Problem::Busy;
        return outcome;
    }
    // What an earlier restore left is finished or tidied first; a copy
    // beside a folder that does not open stays, and so the restore stops.
    recoverHoldingLock(p);
    std::error_code ec;
    for (const fs::path& left : {p.fresh, p.old}) {
        if (fs::exists(fs::symlink_status(left, ec))) {
            outcome.problem = Problem::Leftover;
            outcome.leftover = left;
            return outcome;
        }
    }
    auto stop = [&](Status status) {
        fs::remove_all(p.fresh, ec);
        outcome.status = status;
        return outcome;
    };
    const ZipResult extracted = ZipArchive::extractAll(backupFile, p.fresh, backupLimits(), zipProgress(progress));
    if (extracted.cancelled) return stop(Status::Cancelled);
    if (!extracted.ok) {
        outcome.problem = Problem::NotReadable;
        return stop(Status::Failed);
    }
    outcome.database = checkArchiveDatabase(p.fresh / "ZervaBase.dat", limits_);
    if (outcome.database != DatabaseState::Good) {
        outcome.problem = outcome.database == DatabaseState::Missing ? Problem::NoDatabase : Problem::Database;
        return stop(Status::Failed);
    }

    // From the marker on, a killed program finishes the swap at its next
    // start. The old folder goes aside, the new one into its place; the old
    // one is removed only once the new one opens.
    if (!writeFileAtomic(p.marker, "restore", WriteOptions{.followSymlink = false}).ok) return stop(Status::Failed);
    fault("marker");
    archive_.close();
    const bool hadFolder = fs::exists(fs::symlink_status(p.folder, ec));
    if (hadFolder) {
        fs::rename(p.folder, p.old, ec);
        if (ec) {
            fs::remove(p.marker, ec);
            return stop(Status::Failed);
        }
    }
    fault("aside");
    fs::rename(p.fresh, p.folder, ec);
    if (ec) {
        std::error_code back;
        if (hadFolder) fs::rename(p.old, p.folder, back);
        if (!back) fs::remove(p.marker, back);
        return stop(Status::Failed);
    }
    fault("swapped");
    if (!archiveFolderOpens(p.folder)) {
        // Checked above, so only a failing disk gets here: back to the old.
        recoverHoldingLock(p);
        return outcome;
    }
    fs::remove_all(p.old, ec);
    fs::remove(p.marker, ec);
    outcome.status = Status::Done;
    return outcome;
}

bool ArchiveBackup::reportRestore(const fs::path& backupFile, const Outcome& outcome) {
    if (outcome.status == Status::Cancelled) tellAbandoned(prompt_);
    if (outcome.status == Status::Failed)
        prompt_.message(A("还原失败：") + ansiPath(backupFile) + A("\r\n不是可以读取的Zerva库备份，当前的库没有改动") +
                            problemText(outcome),
                        A("还原失败"), MessageIcon::Critical);
    return outcome.status == Status::Done;
}

int ArchiveBackup::importEntries(const fs::path& backupFile, const BackupProgress& progress) {
    return reportImport(backupFile, runImport(backupFile, progress));
}

ArchiveBackup::Outcome ArchiveBackup::runImport(const fs::path& backupFile, const BackupProgress& progress) {
    const fs::path temp = programFolder_ / "temp";
    const fs::path work = temp / "SZIP";
    std::error_code ec;
    fs::remove_all(temp, ec);
    fs::create_directories(work, ec);
    Outcome outcome;
    ArchiveEntries read;
    if (ZipArchive::extractAll(backupFile, work, backupLimits()).ok) {
        read = readArchiveEntries(work / "ZervaBase.dat", limits_);
        outcome.database = read.state;
        if (read.state != DatabaseState::Good)
            outcome.problem = read.state == DatabaseState::Missing ? Problem::NoDatabase : Problem::Database;
    } else {
        outcome.problem = Problem::NotReadable;
    }
    if (outcome.problem != Problem::None) {
        fs::remove_all(temp, ec);
        return outcome;
    }
    const std::vector<ArchiveEntry>* entries = &read.entries;
    const auto total = static_cast<long long>(entries->size());
    long long done = 0;
    if (progress) progress(0, total);
    outcome.added = 0;
    for (const ArchiveEntry& e : *entries) {
        std::string body;
        // The backup's 路径 is read like every stored path: never outside its folder.
        readPlainInside(work, work / DataRoot::nativeRelative(ansiToUtf8(e.path)), body);
        if (archive_.addEntry(e.name, e.colour, e.stars, body, e.tags, e.time) > 0) ++outcome.added;
        if (progress) progress(++done, total);  // a stop is not honoured: see BackupProgress
    }
    fs::remove_all(temp, ec);
    outcome.status = Status::Done;
    return outcome;
}

int ArchiveBackup::reportImport(const fs::path& backupFile, const Outcome& outcome) {
    if (outcome.added < 0)
        prompt_.message(A("导入失败：") + ansiPath(backupFile) + A("\r\n不是可以读取的Zerva库备份，没有加入条目") +
                            problemText(outcome),
                        A("导入失败"), MessageIcon::Critical);
    return outcome.added;
}

}  // namespace qm
