#pragma once
// Opening a database that came from outside (a backup to restore or import,
// an archive file found in place) without trusting it: its schema is read
// from sqlite_schema before any query touches a table, the file is opened
// read-only, and a progress handler stops a read that runs too long or
// holds too much memory. Rows, values and the whole read are capped.
//
// Also: which file systems cannot carry SQLite's WAL journal (it needs
// memory shared between the writers, which a network or FUSE file system
// does not give across machines).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveTypes.h"

struct sqlite3;

namespace qm {

enum class DatabaseState {
    Good,
    Missing,   // no such file
    Damaged,   // not a database, or its pages do not read back
    Foreign,   // a database, but not the archive's tables
    TooLarge,  // past the caps below, or stopped by the progress handler
};

struct DatabaseLimits {
    long long maxRows = 1'000'000;           // records of the main table
    long long maxRowBytes = 16LL << 20;      // all fields of one record together
    long long maxSteps = 2'000'000'000;      // virtual machine steps of all statements
    long long maxMemoryBytes = 256LL << 20;  // sorting and temporary tables, held in memory
};

// Opens the file read-only, never through a symbolic link, with the caps of
// `limits` installed; nullptr when it cannot be opened.
class GuardedDatabase {
public:
    GuardedDatabase(const std::filesystem::path& file, const DatabaseLimits& limits);
    ~GuardedDatabase();
    GuardedDatabase(const GuardedDatabase&) = delete;
    GuardedDatabase& operator=(const GuardedDatabase&) = delete;
    sqlite3* db() const { return db_; }
    // Whether the progress handler stopped a statement.
    bool stopped() const { return stopped_; }

private:
    static int progress(void* self);
    sqlite3* db_ = nullptr;
    DatabaseLimits limits_;
    long long steps_ = 0;
    long long memoryAtOpen_ = 0;
    bool stopped_ = false;
};

// Whether the schema is the archive's: ZervaBase a plain table with its
// fourteen fields, likesbox and counter (when present) plain tables with
// theirs, and nothing else but the archive's own indexes (no views,
// triggers, virtual tables or generated columns, which would run code of
// the file's author on every read or write).
DatabaseState archiveSchemaState(sqlite3* db);

// Schema, then SQLite's own check of every page. For a database about to
// become the archive (a restore).
DatabaseState checkArchiveDatabase(const std::filesystem::path& file, const DatabaseLimits& limits = {});

struct ArchiveEntries {
    DatabaseState state = DatabaseState::Missing;
    std::vector<ArchiveEntry> entries;  // in table order, when Good
};
// The entries of another archive's database (an import).
ArchiveEntries readArchiveEntries(const std::filesystem::path& file, const DatabaseLimits& limits = {});

// statfs magic numbers of file systems shared between machines or served
// by a user-space process: NFS, SMB/CIFS, FUSE (sshfs, rclone, ...), 9P,
// AFS, Ceph, Coda, NCP, GFS2, OCFS2, ...
bool isSharedFileSystemType(std::int64_t statfsType);
// The file system holding `path` (or its nearest existing parent).
bool onSharedFileSystem(const std::filesystem::path& path);

}  // namespace qm
