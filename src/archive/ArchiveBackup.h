#pragma once
// Backup, restore and import of a whole archive folder ("备份 Zerva数据库").
//
// A backup is a ZIP of the archive folder with the database copied through
// SQLite (consistent while this or another copy of the program has it
// open). A restore can never lose the archive: the backup is extracted
// beside the archive folder and checked first, and the folders are then
// swapped by renames, the old one removed only after the swap. An import
// adds a backup's entries with new IDs in the backup's table order.
//
// Each operation is a work step, which tells the user nothing and may run
// off the window thread while nothing else uses the archive object, and a
// report shown afterwards on the window thread.

#include <filesystem>
#include <functional>
#include <string>

namespace qm {

class TextArchive;
class UserPrompt;

// Work done out of the total, never decreasing and ending at the total: a
// backup counts the ZIP entries packed, a restore those extracted, an
// import the entries added (its extraction is not counted). Returning false
// stops the work only where that leaves everything as it was: a backup
// drops its partial ZIP, a restore stops before the folders are swapped;
// an import is never stopped halfway, since a part of a backup imported
// could not be told from the rest when imported again.
using BackupProgress = std::function<bool(long long done, long long total)>;

class ArchiveBackup {
public:
    enum class Status { Done, Failed, Cancelled };
    struct Outcome {
        Status status = Status::Failed;
        long long bytes = 0;  // size of the backup written
        int added = -1;       // entries imported, -1 for a file that is not a readable backup
    };

    ArchiveBackup(TextArchive& archive, std::filesystem::path programFolder, UserPrompt& prompt);

    // "程序文件夹\备份\Zerva备份_" + date-time text + ".zip" (the folder is created).
    std::filesystem::path defaultBackupPath() const;

    // Each shows the outcome to the user and returns whether it succeeded.
    bool backup(const std::filesystem::path& target, const BackupProgress& progress = {});
    bool restore(const std::filesystem::path& backupFile, const BackupProgress& progress = {});
    // The number of entries added, -1 when the file is not a readable backup.
    int importEntries(const std::filesystem::path& backupFile, const BackupProgress& progress = {});

    // The same in steps. Work steps ask nothing and show nothing.
    Outcome runBackup(const std::filesystem::path& target, const BackupProgress& progress = {});
    bool reportBackup(const std::filesystem::path& target, const Outcome& outcome);
    // Closes the tables and asks; a refusal is answered with its message.
    bool confirmRestore();
    Outcome runRestore(const std::filesystem::path& backupFile, const BackupProgress& progress = {});
    bool reportRestore(const std::filesystem::path& backupFile, const Outcome& outcome);
    Outcome runImport(const std::filesystem::path& backupFile, const BackupProgress& progress = {});
    int reportImport(const std::filesystem::path& backupFile, const Outcome& outcome);

    // "1,234,567" (program text).
    static std::string withThousands(long long value);

private:
    TextArchive& archive_;
    std::filesystem::path programFolder_;
    UserPrompt& prompt_;
};

}  // namespace qm
