#include "archive/ArchiveBackup.h"

#include <cstdio>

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
// is copied consistently by SQLite.
bool mirrorFolder(const fs::path& from, const fs::path& work) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(from);
        if (isDatabaseFile(relative)) continue;
        const fs::path target = work / relative;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
            if (ec) return false;
            continue;
        }
        if (!it->is_regular_file(ec)) continue;  // links and devices stay out of a backup
        fs::create_hard_link(it->path(), target, ec);
        if (!ec) continue;
        std::string bytes;
        if (!readFile(it->path(), bytes) || !writeFileAtomic(target, bytes, WriteOptions{.followSymlink = false}).ok)
            return false;
        ec.clear();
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

fs::path ArchiveBackup::defaultBackupPath() const {
    const fs::path folder = programFolder_ / A("备份");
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
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    ZipResult packed;
    const bool copied = !ec && mirrorFolder(folder, work) &&
                        (!fs::exists(folder / "ZervaBase.dat", ec) || archive_.copyDatabaseTo(work / "ZervaBase.dat"));
    if (copied) packed = ZipArchive::compressFolder(work, target, zipProgress(progress));
    fs::remove_all(work, ec);
    Outcome outcome;
    if (packed.cancelled) {
        outcome.status = Status::Cancelled;
        return outcome;
    }
    const auto size = packed.ok ? fs::file_size(target, ec) : 0;
    if (!packed.ok || ec) return outcome;
    outcome.status = Status::Done;
    outcome.bytes = static_cast<long long>(size);
    return outcome;
}

bool ArchiveBackup::reportBackup(const fs::path& target, const Outcome& outcome) {
    if (outcome.status == Status::Cancelled) {
        tellAbandoned(prompt_);
        return false;
    }
    if (outcome.status != Status::Done) {
        prompt_.message(A("备份到：") + ansiPath(target) + A("时出错！"), A("备份失败"), MessageIcon::Critical);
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
    const fs::path folder = archive_.folder();
    const fs::path fresh = folder.parent_path() / (folder.filename().string() + ".restoring");
    const fs::path old = folder.parent_path() / (folder.filename().string() + ".replaced");
    std::error_code ec;
    fs::remove_all(fresh, ec);
    Outcome outcome;
    auto stop = [&](Status status) {
        fs::remove_all(fresh, ec);
        outcome.status = status;
        return outcome;
    };
    const ZipResult extracted = ZipArchive::extractAll(backupFile, fresh, {}, zipProgress(progress));
    if (extracted.cancelled) return stop(Status::Cancelled);
    if (!extracted.ok || !TextArchive::readEntries(fresh / "ZervaBase.dat")) return stop(Status::Failed);

    // The old folder goes aside, the new one into its place; only then is
    // the old one removed, so no failure leaves the archive without a folder.
    archive_.close();
    fs::remove_all(old, ec);
    fs::rename(folder, old, ec);
    if (ec) return stop(Status::Failed);
    fs::rename(fresh, folder, ec);
    if (ec) {
        std::error_code back;
        fs::rename(old, folder, back);
        return stop(Status::Failed);
    }
    fs::remove_all(old, ec);
    outcome.status = Status::Done;
    return outcome;
}

bool ArchiveBackup::reportRestore(const fs::path& backupFile, const Outcome& outcome) {
    if (outcome.status == Status::Cancelled) tellAbandoned(prompt_);
    if (outcome.status == Status::Failed)
        prompt_.message(A("还原失败：") + ansiPath(backupFile) + A("\r\n不是可以读取的Zerva库备份，当前的库没有改动"),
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
    std::optional<std::vector<ArchiveEntry>> entries;
    if (ZipArchive::extractAll(backupFile, work).ok) entries = TextArchive::readEntries(work / "ZervaBase.dat");
    Outcome outcome;
    if (!entries) {
        fs::remove_all(temp, ec);
        return outcome;
    }
    const auto total = static_cast<long long>(entries->size());
    long long done = 0;
    if (progress) progress(0, total);
    outcome.added = 0;
    for (const ArchiveEntry& e : *entries) {
        std::string body;
        // The backup's 路径 is read like every stored path: never outside its folder.
        readFile(work / DataRoot::nativeRelative(ansiToUtf8(e.path)), body);
        if (archive_.addEntry(e.name, e.colour, e.stars, body, e.tags, e.time) > 0) ++outcome.added;
        if (progress) progress(++done, total);  // a stop is not honoured: see BackupProgress
    }
    fs::remove_all(temp, ec);
    outcome.status = Status::Done;
    return outcome;
}

int ArchiveBackup::reportImport(const fs::path& backupFile, const Outcome& outcome) {
    if (outcome.added < 0)
        prompt_.message(A("导入失败：") + ansiPath(backupFile) + A("\r\n不是可以读取的Zerva库备份，没有加入条目"),
                        A("导入失败"), MessageIcon::Critical);
    return outcome.added;
}

}  // namespace qm
