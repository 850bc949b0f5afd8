/*
 * Decides whether a SQLite file from outside can serve as the archive, and reads its entries under
 * caps. Each public entry point first checks the path with symlink_status, then opens a
 * GuardedDatabase, whose progress handler and length limits bound every later statement on that
 * connection. archiveSchemaState then inspects sqlite_schema and each table's columns and indexes,
 * and only after it returns Good does any query read rows. SQLite failures are mapped to a
 * DatabaseState by stateOf. The file ends with statfs checks for shared file systems.
 */
#include "archive/ArchiveDatabase.h"

#include <sqlite3.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <climits>
#include <set>

namespace qm {

namespace fs = std::filesystem;

namespace {

// The fields of each table as this program creates them (UTF-8 names).
const std::set<std::string> kEntryFields = {"文件名", "路径", "颜色", "星级",  "标签",  "时间",  "版权",
                                            "备注",   "ID",   "封面", "数据1", "数据2", "数据3", "数据4"};
// Added by later versions of the program; an older archive lacks it.
const char* const kStampField = "标识";
const std::set<std::string> kFavouriteFields = {"名称", "引索", "图标", "类型"};
const std::set<std::string> kCounterFields = {"name", "value"};

// Maps a failed result code to a state. A stop by the progress handler, an interrupt, or running
// out of size, memory or disk means the file was too big to check. Otherwise the extended code is
// masked to its primary code, so SQLITE_IOERR_READ (266, and 266 & 0xff = 10) counts as
// SQLITE_IOERR and gives Damaged. Any code not listed, such as a syntax or missing-table error
// from a prepare, gives Foreign.
DatabaseState stateOf(int rc, bool stopped) {
    if (stopped || rc == SQLITE_INTERRUPT || rc == SQLITE_TOOBIG || rc == SQLITE_NOMEM || rc == SQLITE_FULL)
        return DatabaseState::TooLarge;
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:  // not readable now: not good, and not someone else's tables either
        case SQLITE_LOCKED:
            return DatabaseState::Damaged;
        default:
            return DatabaseState::Foreign;
    }
}

// Owns one prepared statement and finalizes it on scope exit; copying is deleted so it is
// finalized once. rc keeps the code of the prepare and then of the latest step, which callers pass
// to stateOf when a loop ends.
struct Query {
    sqlite3_stmt* s = nullptr;
    int rc = SQLITE_OK;
    Query(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Query() { sqlite3_finalize(s); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    // A failed prepare leaves s null; row() then reports no row without stepping, and rc still
    // holds the prepare's error, so done() is false.
    bool row() {
        if (!s) return false;
        rc = sqlite3_step(s);
        return rc == SQLITE_ROW;
    }
    bool done() const { return rc == SQLITE_DONE; }
    // Takes the length from sqlite3_column_bytes rather than stopping at a zero byte, so a value
    // with an embedded NUL keeps all its bytes; a NULL column gives an empty string.
    std::string text(int column) const {
        const unsigned char* p = sqlite3_column_text(s, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                 : std::string();
    }
    long long integer(int column) const { return sqlite3_column_int64(s, column); }
    bool isNull(int column) const { return sqlite3_column_type(s, column) == SQLITE_NULL; }
};

// Whether `table` is a plain table whose fields are `required` (and, when
// `optional` is given, that one besides); -1 for an error reading it.
int hasFields(sqlite3* db, const std::string& table, const std::set<std::string>& required, const char* optional) {
    // table_xinfo lists generated columns too (hidden 2 and 3).
    Query info(db, "SELECT name, hidden FROM pragma_table_xinfo(?)");
    if (!info.s) return -1;
    sqlite3_bind_text(info.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::set<std::string> seen;
    while (info.row()) {
        const std::string name = info.text(0);
        // Any hidden column, such as a generated column, rejects the table outright.
        if (info.integer(1) != 0) return 0;
        // A name outside the required set that is not the one optional name also rejects it, so
        // the table can hold no extra columns.
        if (!required.count(name) && !(optional && name == optional)) return 0;
        seen.insert(name);
    }
    // A step that ended in an error rather than SQLITE_DONE gives -1, which callers turn into
    // Damaged.
    if (!info.done()) return -1;
    return std::includes(seen.begin(), seen.end(), required.begin(), required.end()) ? 1 : 0;
}

// Indexes on plain columns only: an expression or a partial index runs an
// expression of the file's author on every write.
int plainIndexes(sqlite3* db, const std::string& table) {
    Query list(db, "SELECT name, partial FROM pragma_index_list(?)");
    if (!list.s) return -1;
    sqlite3_bind_text(list.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> names;
    while (list.row()) {
        // A partial index rejects the table at once.
        if (list.integer(1) != 0) return 0;
        names.push_back(list.text(0));
    }
    if (!list.done()) return -1;
    for (const std::string& index : names) {
        Query columns(db, "SELECT cid FROM pragma_index_info(?)");
        if (!columns.s) return -1;
        sqlite3_bind_text(columns.s, 1, index.c_str(), -1, SQLITE_TRANSIENT);
        while (columns.row())
            if (columns.integer(0) < 0) return 0;
        if (!columns.done()) return -1;
    }
    // A table with no indexes at all passes.
    return 1;
}

}  // namespace

// SQLITE_OPEN_NOFOLLOW makes the open fail when the path is a symbolic link. sqlite3_open_v2 can
// hand back a connection even on failure, so it is closed and db_ reset to null, which callers
// test through db().
GuardedDatabase::GuardedDatabase(const fs::path& file, const DatabaseLimits& limits) : limits_(limits) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // A folder in use by another copy of the program is read between its
    // writes; a lock held longer makes the check fail, never wait long.
    sqlite3_busy_timeout(db_, 2000);
    // maxRowBytes also caps any single string or blob, clamped into int range. The default 16 MiB
    // gives 16,777,216; zero or a negative limit becomes 1, and anything above INT_MAX becomes
    // INT_MAX.
    const long long valueCap = std::clamp<long long>(limits.maxRowBytes, 1, INT_MAX);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(valueCap));
    sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    // Sorters and temporary tables stay in memory, where the progress
    // handler sees them grow, instead of filling the disk.
    sqlite3_exec(db_, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    // sqlite3_memory_used reports SQLite's memory for the whole process. The baseline taken here
    // makes the memory cap apply only to growth since this connection was opened.
    memoryAtOpen_ = sqlite3_memory_used();
    // The handler runs about every 1000 virtual machine instructions of any statement on this
    // connection, with this object as its argument, so the object must stay alive at this address
    // while the connection is open.
    sqlite3_progress_handler(db_, 1000, &GuardedDatabase::progress, this);
}

GuardedDatabase::~GuardedDatabase() {
    // sqlite3_close_v2 defers the actual close until every statement still unfinalized has been
    // finalized.
    if (db_) sqlite3_close_v2(db_);
}

// steps_ grows by 1000 per call to match the handler's period, so with maxSteps at 2,000,000,000
// the stop comes at the 2,000,001st call. stopped_ never resets: once set, every later statement
// on this connection is interrupted at its first call, and stateOf turns the resulting
// SQLITE_INTERRUPT into TooLarge.
int GuardedDatabase::progress(void* self) {
    auto* g = static_cast<GuardedDatabase*>(self);
    g->steps_ += 1000;
    if (g->steps_ > g->limits_.maxSteps || sqlite3_memory_used() - g->memoryAtOpen_ > g->limits_.maxMemoryBytes)
        g->stopped_ = true;
    return g->stopped_ ? 1 : 0;
}

DatabaseState archiveSchemaState(sqlite3* db) {
    if (!db) return DatabaseState::Damaged;
    // Preparing reads the schema, so a file that is not a database or cannot be read fails here,
    // and stateOf maps its code.
    Query schema(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
    if (!schema.s) return stateOf(schema.rc, false);
    bool entries = false;
    std::vector<std::string> tables;
    while (schema.row()) {
        const std::string type = schema.text(0), name = schema.text(1), table = schema.text(2);
        if (type == "table") {
            if (name.starts_with("sqlite_")) continue;  // SQLite's own bookkeeping
            std::string sql = schema.text(3);
            // Upper-cases ASCII letters only, so the keyword tests below match whatever case the
            // CREATE statement used, such as create virtual table.
            std::transform(sql.begin(), sql.end(), sql.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
            // A virtual table runs a module's code; a table without rowid
            // cannot be read in table order.
            if (sql.starts_with("CREATE VIRTUAL") || sql.find("WITHOUT ROWID") != std::string::npos)
                return DatabaseState::Foreign;
            // Any user table other than these three names makes the whole file Foreign, even when
            // a valid main table sits beside it.
            if (name != "ZervaBase" && name != "likesbox" && name != "counter") return DatabaseState::Foreign;
            // Only the main table is required; likesbox and counter may be absent.
            entries = entries || name == "ZervaBase";
            tables.push_back(name);
        } else if (type == "index") {
            // An index, including SQLite's automatic ones for UNIQUE or PRIMARY KEY, is allowed
            // only on the three tables; its columns are checked later by plainIndexes.
            if (table != "ZervaBase" && table != "likesbox" && table != "counter") return DatabaseState::Foreign;
        } else {
            return DatabaseState::Foreign;  // views and triggers
        }
    }
    if (!schema.done()) return stateOf(schema.rc, false);
    // A database without the main table, even one holding likesbox or counter, is not an archive.
    if (!entries) return DatabaseState::Foreign;
    for (const std::string& table : tables) {
        int fields = 0;
        if (table == "ZervaBase") fields = hasFields(db, table, kEntryFields, kStampField);
        if (table == "likesbox") fields = hasFields(db, table, kFavouriteFields, nullptr);
        // counter must also have name as its first primary key column. If the key query cannot
        // step, the table counts as Foreign.
        if (table == "counter") {
            fields = hasFields(db, table, kCounterFields, nullptr);
            // The counter is written with an upsert on its name.
            Query key(db, "SELECT count(*) FROM pragma_table_info('counter') WHERE name='name' AND pk=1");
            if (fields == 1 && !(key.row() && key.integer(0) == 1)) fields = 0;
        }
        // An error while reading the table's shape means Damaged, and a differing shape means
        // Foreign. Indexes are checked only after the fields pass.
        if (fields < 0) return DatabaseState::Damaged;
        if (fields == 0) return DatabaseState::Foreign;
        const int indexes = plainIndexes(db, table);
        if (indexes < 0) return DatabaseState::Damaged;
        if (indexes == 0) return DatabaseState::Foreign;
    }
    return DatabaseState::Good;
}

namespace {

// Reads the main table under the caps; `out` may be null (a check only).
DatabaseState readEntries(GuardedDatabase& guarded, const DatabaseLimits& limits, std::vector<ArchiveEntry>* out) {
    sqlite3* db = guarded.db();
    // The columns are named and ordered explicitly, so the fourteen indexes used below do not
    // depend on the table's column order. ORDER BY rowid gives table order.
    Query select(
        db,
        R"(SELECT "文件名","路径","颜色","星级","标签","时间","版权","备注","ID","封面","数据1","数据2","数据3","数据4")"
        " FROM ZervaBase ORDER BY rowid");
    if (!select.s) return stateOf(select.rc, guarded.stopped());
    long long rows = 0;
    while (select.row()) {
        // The row cap is checked before the row is used: with maxRows at 1,000,000, the
        // 1,000,001st row stops the read.
        if (++rows > limits.maxRows) return DatabaseState::TooLarge;
        long long bytes = 0;
        // sqlite3_column_bytes of a number counts the length of its text form, so every column
        // adds to the total. A record whose fields together pass maxRowBytes stops the read, even
        // when each value alone is under SQLITE_LIMIT_LENGTH.
        for (int c = 0; c < 14; ++c) bytes += sqlite3_column_bytes(select.s, c);
        if (bytes > limits.maxRowBytes) return DatabaseState::TooLarge;
        // With no output vector, the loop only counts rows and sizes; this is the check run by
        // checkArchiveDatabase.
        if (!out) continue;
        // Text fields are copied as raw bytes with their stored length, whatever their declared
        // type; a NULL gives an empty string.
        auto blob = [&](int c) {
            const void* p = sqlite3_column_blob(select.s, c);
            return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(select.s, c)))
                     : std::string();
        };
        // Integers are narrowed to int; a NULL reads as 0.
        auto integer = [&](int c) { return static_cast<int>(select.integer(c)); };
        ArchiveEntry e;
        e.name = blob(0);
        e.path = blob(1);
        e.colour = integer(2);
        e.stars = integer(3);
        e.tags = blob(4);
        e.time = ArchiveTime::fromSerial(select.integer(5));
        e.copyright = blob(6);
        e.remark = blob(7);
        e.id = integer(8);
        e.cover = blob(9);
        e.data1 = blob(10);
        e.data2 = blob(11);
        e.data3 = blob(12);
        e.data4 = blob(13);
        out->push_back(std::move(e));
    }
    // An interrupted step surfaces here: stateOf sees stopped() and reports TooLarge.
    if (!select.done()) return stateOf(select.rc, guarded.stopped());
    return DatabaseState::Good;
}

// symlink_status looks at the path itself, so a symbolic link, a folder or any other non-regular
// file gives Damaged before SQLite is involved. An error other than a missing file leaves the type
// unknown, which also gives Damaged.
DatabaseState openState(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (st.type() == fs::file_type::not_found) return DatabaseState::Missing;
    return st.type() == fs::file_type::regular ? DatabaseState::Good : DatabaseState::Damaged;
}

}  // namespace

// Order matters here. The schema must pass before quick_check and the row read, so no statement
// touches a table whose shape, indexes or triggers were not inspected.
DatabaseState checkArchiveDatabase(const fs::path& file, const DatabaseLimits& limits) {
    if (DatabaseState s = openState(file); s != DatabaseState::Good) return s;
    GuardedDatabase guarded(file, limits);
    if (!guarded.db()) return DatabaseState::Damaged;
    if (DatabaseState s = archiveSchemaState(guarded.db()); s != DatabaseState::Good) return s;
    {
        Query check(guarded.db(), "PRAGMA quick_check");
        // quick_check returns a first row reading ok when it finds no problem, and any other first
        // row means damage. Failing to step at all, for example after an interrupt, goes through
        // stateOf.
        if (!check.row()) return stateOf(check.rc, guarded.stopped());
        if (check.text(0) != "ok") return DatabaseState::Damaged;
    }
    // Last, every row is stepped under the caps without being kept, so a restored archive must
    // also fit the same row and size caps.
    return readEntries(guarded, limits, nullptr);
}

// Runs the same steps as checkArchiveDatabase except quick_check, and fills entries only while the
// state stays Good.
ArchiveEntries readArchiveEntries(const fs::path& file, const DatabaseLimits& limits) {
    ArchiveEntries result;
    if ((result.state = openState(file)) != DatabaseState::Good) return result;
    GuardedDatabase guarded(file, limits);
    if (!guarded.db()) {
        result.state = DatabaseState::Damaged;
        return result;
    }
    if ((result.state = archiveSchemaState(guarded.db())) != DatabaseState::Good) return result;
    result.state = readEntries(guarded, limits, &result.entries);
    // A read stopped part way leaves rows already pushed; they are dropped so a caller never sees
    // a partial list.
    if (result.state != DatabaseState::Good) result.entries.clear();
    return result;
}

bool isSharedFileSystemType(std::int64_t statfsType) {
    // Compared as 32 bits: f_type is a signed word, and CIFS's magic has the
    // top bit set.
    static constexpr std::array<std::uint32_t, 17> kShared = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x65735546,  // FUSE (sshfs, rclone, GlusterFS, ...)
        0x01021997,  // 9P
        0x5346414F,  // AFS
        0x6B414653,  // kAFS
        0x00C36400,  // Ceph
        0x73757245,  // Coda
        0x564C,      // NCP
        0x01161970,  // GFS2
        0x7461636F,  // OCFS2
        0x0BD00BD0,  // Lustre
        0x47504653,  // GPFS
        0x20030528,  // OrangeFS
        0x013111A8,  // IBRIX
    };
    // f_type may arrive sign-extended to 64 bits. Truncating to 32 bits makes 0xFFFFFFFFFF534D42
    // compare equal to the table's 0xFF534D42.
    const auto type = static_cast<std::uint32_t>(statfsType);
    return std::find(kShared.begin(), kShared.end(), type) != kShared.end();
}

// statfs fails for a path that does not exist yet, so the walk climbs through parents until one
// succeeds: for /mnt/share/lib/new it tries new, then lib, and so on. The root is its own parent,
// which ends the walk, and a relative path ends once parent_path is empty. With no success the
// answer is false.
bool onSharedFileSystem(const fs::path& path) {
    fs::path probe = path;
    struct statfs st {};
    while (!probe.empty()) {
        if (::statfs(probe.c_str(), &st) == 0) return isSharedFileSystemType(static_cast<std::int64_t>(st.f_type));
        if (probe == probe.parent_path()) break;
        probe = probe.parent_path();
    }
    return false;
}

}  // namespace qm
