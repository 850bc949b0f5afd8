#pragma once
// Backup, restore and import of a whole archive folder ("备份 Zerva数据库").
//
// A backup is a ZIP of the archive folder with the database copied through
// SQLite (consistent while this or another copy of the program has it
// open). Symbolic links inside the folder are left out, never followed. A
// new backup is read back with the same checks a restore makes before it
// takes the target's name, so every backup reported good restores.
//
// A restore can never lose the archive: the backup is extracted beside the
// archive folder and its database checked first (schema, pages, caps), and
// the folders are then swapped by renames under a marker that lets the next
// start finish an interrupted swap (ArchiveRecovery.h); the old folder is
// removed only once the new one opens. An import adds a backup's entries
// with new IDs in the backup's table order, after the same checks.
//
// Each operation is a work step, which tells the user nothing and may run
// off the window thread while nothing else uses the archive object, and a
// report shown afterwards on the window thread.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "archive/ArchiveDatabase.h"
#include "base/ZipArchive.h"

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
    // Why a backup, restore or import failed, for the message.
    enum class Problem { None, NotReadable, NoDatabase, Database, Unverified, Busy, Leftover };
    struct Outcome {
        Status status = Status::Failed;
        long long bytes = 0;  // size of the backup written
        int added = -1;       // entries imported, -1 for a file that is not a readable backup
        Problem problem = Problem::None;
        DatabaseState database = DatabaseState::Good;  // with Problem::Database
        std::filesystem::path leftover;                // with Problem::Leftover
    };

    // What a backup may expand to when restored or imported. The program's
    // own backups of repetitive texts compress far better than documents
    // may (a line of "=" repeated packs about 1:300), so there is no ratio
    // here: what comes out is counted and capped in total, which is what
    // stops a bomb.
    static ZipLimits backupLimits();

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

    // Called at the named steps of a restore ("marker", "aside", "swapped")
    // so that tests can end the process exactly there.
    void setFaultHook(std::function<void(std::string_view step)> hook) { faultHook_ = std::move(hook); }
    // Caps for the databases of backups (tests make them small).
    void setDatabaseLimits(const DatabaseLimits& limits) { limits_ = limits; }

private:
    TextArchive& archive_;
    std::filesystem::path programFolder_;
    UserPrompt& prompt_;
    std::function<void(std::string_view)> faultHook_;
    DatabaseLimits limits_;
    void fault(std::string_view step) const {
        if (faultHook_) faultHook_(step);
    }
    std::string problemText(const Outcome& outcome) const;
};

}  // namespace qm
