#pragma once
// Backup, restore and import of a whole archive folder ("备份 Zerva数据库").
//
// A backup is a ZIP of the archive folder with the database copied through
// SQLite (consistent while this or another copy of the program has it
// open). A restore can never lose the archive: the backup is extracted
// beside the archive folder and checked first, and the folders are then
// swapped by renames, the old one removed only after the swap. An import
// adds a backup's entries with new IDs in the backup's table order.

#include <filesystem>
#include <string>

namespace qm {

class TextArchive;
class UserPrompt;

class ArchiveBackup {
public:
    ArchiveBackup(TextArchive& archive, std::filesystem::path programFolder, UserPrompt& prompt);

    // "程序文件夹\备份\Zerva备份_" + date-time text + ".zip" (the folder is created).
    std::filesystem::path defaultBackupPath() const;

    // Each shows the outcome to the user and returns whether it succeeded.
    bool backup(const std::filesystem::path& target);
    bool restore(const std::filesystem::path& backupFile);
    // The number of entries added, -1 when the file is not a readable backup.
    int importEntries(const std::filesystem::path& backupFile);

    // "1,234,567" (program text).
    static std::string withThousands(long long value);

private:
    TextArchive& archive_;
    std::filesystem::path programFolder_;
    UserPrompt& prompt_;
};

}  // namespace qm
