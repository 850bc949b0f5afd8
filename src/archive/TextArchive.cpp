/*
 * Keeps the archive's records in an SQLite file, ZervaBase.dat, in the chosen library folder, with
 * each entry's body as its own file under box. From these it builds the browser's rows, time and
 * tag classification, search results and favourite folders. open picks the folder from the
 * settings and checks that an existing file holds the archive's tables. It then sets the journal
 * mode by file system, creates the schema and stamps, and brings root.dat up to the stored
 * counter. Most methods reach the database through ensureOpen or open. An add takes the write lock
 * before reading the largest number, so two copies of the program cannot hand out the same ID.
 * Favourites live in favourites_, and every change rewrites and rereads the whole likesbox table.
 */
#include "archive/TextArchive.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveFiles.h"
#include "archive/ArchiveRecovery.h"
#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/IniFile.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// Converts a UTF-8 literal to program text (ANSI bytes), so names compared with and shown beside
// stored fields use the same encoding as the table.
const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

// A second program saving at the same moment holds the write lock for the
// few milliseconds of one add; waiting this long covers a slow disk.
constexpr int kBusyTimeoutMs = 10000;

// Every statement is IF NOT EXISTS, so running this on an existing archive changes nothing. Text
// fields are BLOBs holding program-text bytes with empty defaults. ID is UNIQUE but is not the
// rowid, so rowid order is the table order the browser lists. The counter table holds lastId, and
// 标识 holds each entry's stamp.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS ZervaBase(
  "文件名" BLOB NOT NULL DEFAULT x'',
  "路径" BLOB NOT NULL DEFAULT x'',
  "颜色" INTEGER NOT NULL DEFAULT 0,
  "星级" INTEGER NOT NULL DEFAULT 0,
  "标签" BLOB NOT NULL DEFAULT x'',
  "时间" INTEGER NOT NULL DEFAULT 0,
  "版权" BLOB NOT NULL DEFAULT x'',
  "备注" BLOB NOT NULL DEFAULT x'',
  "ID" INTEGER NOT NULL UNIQUE,
  "封面" BLOB NOT NULL DEFAULT x'',
  "数据1" BLOB NOT NULL DEFAULT x'',
  "数据2" BLOB NOT NULL DEFAULT x'',
  "数据3" BLOB NOT NULL DEFAULT x'',
  "数据4" BLOB NOT NULL DEFAULT x'',
  "标识" INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS s_time ON ZervaBase("时间");
CREATE TABLE IF NOT EXISTS likesbox(
  "名称" BLOB NOT NULL DEFAULT x'',
  "引索" BLOB NOT NULL DEFAULT x'',
  "图标" INTEGER NOT NULL DEFAULT 0,
  "类型" INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS counter(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
)sql";

// Its order must match the column indexes Statement::entry reads (0 = 文件名 … 13 = 数据4). Changing
// one requires changing the other.
const char* const kEntryColumns =
    R"("文件名","路径","颜色","星级","标签","时间","版权","备注","ID","封面","数据1","数据2","数据3","数据4")";

// The fourteen field names in table order (UTF-8, as the columns are named).
const char* const kFieldNames[] = {"文件名", "路径", "颜色", "星级",  "标签",  "时间",  "版权",
                                   "备注",   "ID",   "封面", "数据1", "数据2", "数据3", "数据4"};

// Files of the archive folder that hold tables (clearIndex removes them).
const char* const kTableFiles[] = {"tmp.dat",
                                   "tmp.edt",
                                   "tp.rl",
                                   "likesbox.dat",
                                   "root.dat",
                                   "s_time.tq",
                                   "ZervaBase.dat",
                                   "ZervaBase.edt",
                                   "tmp2.dat",
                                   "tmp2.edt",
                                   "ZervaBase.dat-wal",
                                   "ZervaBase.dat-shm",
                                   "ZervaBase.dat-journal"};

}  // namespace

// A prepared statement; values are always bound, never spliced into the SQL.
struct TextArchive::Statement {
    // Stays null when preparing fails or there is no database. step then reports SQLITE_ERROR, so
    // a statement that did not prepare reads as one that failed.
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no check here.
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so the viewed string may end
    // before step runs.
    Statement& bind(int i, std::string_view bytes) {
        // A zero-length blob, not NULL, for empty texts.
        sqlite3_bind_blob(s, i, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Binds as TEXT, not BLOB. Used for the file name of VACUUM INTO, which SQLite reads as a text
    // value.
    Statement& bindText(int i, std::string_view text) {
        sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, long long value) {
        sqlite3_bind_int64(s, i, value);
        return *this;
    }
    // Widens to 64 bits, so int and long long values bind the same way.
    Statement& bind(int i, int value) { return bind(i, static_cast<long long>(value)); }
    int step() { return s ? sqlite3_step(s) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }
    // Used before each rebind when one statement is reused in a loop (rows by ID, saveFavourites).
    // Clearing the bindings stops one round's values from leaking into the next.
    void reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // A NULL column or a zero-length blob gives a null pointer, read here as an empty string. The
    // blob is fetched before its length, in the order SQLite expects.
    std::string bytes(int column) const {
        const void* p = sqlite3_column_blob(s, column);
        const int n = sqlite3_column_bytes(s, column);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    long long integer(int column) const { return sqlite3_column_int64(s, column); }

    // Reads columns 0..13 in kEntryColumns order. The time column holds a serial, converted back
    // with fromSerial.
    ArchiveEntry entry() const {
        ArchiveEntry e;
        e.name = bytes(0);
        e.path = bytes(1);
        e.colour = static_cast<int>(integer(2));
        e.stars = static_cast<int>(integer(3));
        e.tags = bytes(4);
        e.time = ArchiveTime::fromSerial(integer(5));
        e.copyright = bytes(6);
        e.remark = bytes(7);
        e.id = static_cast<int>(integer(8));
        e.cover = bytes(9);
        e.data1 = bytes(10);
        e.data2 = bytes(11);
        e.data3 = bytes(12);
        e.data4 = bytes(13);
        return e;
    }
};

// Chooses no folder and opens nothing; open does both on first use.
TextArchive::TextArchive(fs::path programFolder, const IniFile& habits, UserPrompt& prompt, ArchiveClock clock)
    : programFolder_(std::move(programFolder)), habits_(habits), prompt_(prompt), clock_(std::move(clock)) {}

TextArchive::~TextArchive() {
    close();
}

// ---------------------------------------------------------------- folder

std::string TextArchive::externalLibrary(int n) const {
    // Reads key 外部库n of section ZERVA; this is empty when library n has no folder.
    return habits_.read("ZERVA", A("外部库") + std::to_string(n));
}

int TextArchive::selectedLibrary() const {
    // A leading number outside 1..kExternalLibraries, such as 0, -2 or a missing key (default
    // "0"), means the default library (0).
    const long long n = ansi::leadingNumber(habits_.read("ZERVA", A("选择库"), "0"));
    return n >= 1 && n <= kExternalLibraries ? static_cast<int>(n) : 0;
}

// Setting the same folder again is a no-op and keeps the open database. A real change closes it,
// so the next ensureOpen opens the new library's file. Only a change from an earlier folder sets
// folderSwitched_; the first choice does not.
void TextArchive::setFolder(const fs::path& folder) {
    if (folder == folder_) return;
    if (!folder_.empty()) folderSwitched_ = true;
    close();
    folder_ = folder;
}

void TextArchive::chooseFolder() {
    // Any value of 选择库 is looked up as written, so "0" or a stray value
    // reads a key that holds no folder and the default library is used.
    const std::string stored = habits_.read("ZERVA", A("外部库") + habits_.read("ZERVA", A("选择库")));
    // Errors go into ec rather than throwing. A missing or unreadable external folder just falls
    // through to the default library.
    std::error_code ec;
    if (!stored.empty()) {
        fs::path external(ansiToUtf8(stored));
        // A restore killed between its renames leaves no folder under the
        // library's name until it is finished.
        recoverInterruptedRestore(external);
        if (fs::is_directory(external, ec)) {
            setFolder(external);
            return;
        }
    }
    const fs::path fallback = defaultFolder();
    recoverInterruptedRestore(fallback);
    fs::create_directories(fallback, ec);
    // If there was no folder yet, the default is set even when it could not be created, so folder_
    // is not left empty. If a folder is already set and the default is not a directory, the
    // current folder is kept.
    if (fs::is_directory(fallback, ec) || folder_.empty()) setFolder(fallback);
}

// Uses the same lookup as chooseFolder but only finishes an interrupted restore, without choosing
// a folder or opening anything. The default library is recovered only when the external folder is
// missing.
void TextArchive::recoverAtStart() {
    const std::string stored = habits_.read("ZERVA", A("外部库") + habits_.read("ZERVA", A("选择库")));
    std::error_code ec;
    if (!stored.empty()) {
        const fs::path external(ansiToUtf8(stored));
        recoverInterruptedRestore(external);
        if (fs::is_directory(external, ec)) return;
    }
    recoverInterruptedRestore(defaultFolder());
}

void TextArchive::selectLibrary(int n) {
    // An out-of-range number is stored as 0 and treated as the default library.
    if (n < 0 || n > kExternalLibraries) n = 0;
    habits_.write("ZERVA", A("选择库"), std::to_string(n));
    std::error_code ec;
    if (n > 0) {
        const std::string stored = externalLibrary(n);
        fs::path external(ansiToUtf8(stored));
        if (!stored.empty()) recoverInterruptedRestore(external);
        if (!stored.empty() && fs::is_directory(external, ec)) {
            setFolder(external);
            // Favourites belong to the previous library's table, so they are cleared until
            // classify or another call reloads them.
            favourites_.clear();
            return;
        }
        prompt_.message(A("文件夹不存在：") + stored + A("\r\n请选择正确可用的文件夹"), A("错误"),
                        MessageIcon::Critical);
        // The bad choice is reset to 0 before the message, and control falls through to the
        // default library below.
        habits_.write("ZERVA", A("选择库"), "0");
    }
    recoverInterruptedRestore(defaultFolder());
    fs::create_directories(defaultFolder(), ec);
    setFolder(defaultFolder());
    favourites_.clear();
}

// ---------------------------------------------------------------- tables

bool TextArchive::exec(const char* sql) {
    // Reports false when there is no database; SQLite's error text is discarded, and callers that
    // need the reason read sqlite3_errcode.
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

fs::path TextArchive::resolve(std::string_view storedPath) const {
    // nativeRelative drops "." and "..": a 路径 from an imported table can
    // never reach a file outside the archive folder. The paths the archive
    // makes itself are ASCII and need no conversion (rows of thousands).
    const bool ascii =
        std::all_of(storedPath.begin(), storedPath.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // For example, "\box\[41].txt" becomes folder_/box/[41].txt. Non-ASCII paths are converted
    // from program text to UTF-8 first.
    return folder_ / DataRoot::nativeRelative(ascii ? std::string(storedPath) : ansiToUtf8(storedPath));
}

// Gives 0 when root.dat cannot be read through readPlainInside, and a negative value in it also
// reads as 0.
long long TextArchive::readRootCounter() const {
    std::string text;
    if (!readPlainInside(folder_, folder_ / "root.dat", text)) return 0;
    return std::max(0LL, ansi::leadingNumber(text));
}

void TextArchive::writeRootCounter(long long value) const {
    // Replaces root.dat atomically and does not follow a link placed at its name.
    writeFileAtomic(folder_ / "root.dat", std::to_string(value), WriteOptions{.followSymlink = false});
}

// Closes first, so no half-configured connection stays open; openProblem_ keeps the reason for
// openProblemText.
bool TextArchive::fail(OpenProblem problem) {
    close();
    openProblem_ = problem;
    return false;
}

// Empty for OpenProblem::None. Each message ends with the database file's path in program text.
std::string TextArchive::openProblemText() const {
    const std::string file = utf8ToAnsi((folder_ / "ZervaBase.dat").string());
    switch (openProblem_) {
        case OpenProblem::Damaged:
            return A("Zerva库的数据文件已损坏，无法打开：\r\n") + file;
        case OpenProblem::Foreign:
            return A("这个文件不是Zerva库的数据表，没有打开：\r\n") + file;
        case OpenProblem::Busy:
            return A("Zerva库正被另一个程序长时间占用：\r\n") + file;
        case OpenProblem::Other:
            return A("无法打开Zerva库：\r\n") + file;
        default:
            return {};
    }
}

namespace {

// Masking drops SQLite's extended code bits, so for example SQLITE_BUSY_SNAPSHOT (517) becomes
// SQLITE_BUSY (5) and is reported as Busy.
TextArchive::OpenProblem problemOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return TextArchive::OpenProblem::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return TextArchive::OpenProblem::Busy;
        default:
            return TextArchive::OpenProblem::Other;
    }
}

}  // namespace

// chooseFolder runs even when a database is open. If the stored selection now names another
// folder, setFolder closes db_, and the check below then opens the new library.
bool TextArchive::open() {
    chooseFolder();
    if (db_) return true;
    openProblem_ = OpenProblem::None;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path file = folder_ / "ZervaBase.dat";
    // A link in place of the database would let every write go elsewhere.
    if (fs::is_symlink(file, ec)) return fail(OpenProblem::Foreign);
    // SQLITE_OPEN_NOFOLLOW makes SQLite refuse a path that is a symbolic link. A handle returned
    // on failure is released by close inside fail.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK)
        return fail(OpenProblem::Other);
    // Lock waits by another copy of the program then retry for up to 10 seconds instead of failing
    // at once.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // What is there is judged before anything is written to it: a file that
    // is no database or another program's tables stays as it is.
    {
        // A count of 0 means a new, empty file, which receives the schema below. Anything else
        // must pass archiveSchemaState, or the open fails without writing.
        Statement objects(db_, "SELECT count(*) FROM sqlite_schema");
        const int rc = objects.step();
        // Not a database at all shows when the statement is prepared.
        if (rc != SQLITE_ROW) return fail(problemOf(objects ? rc : sqlite3_errcode(db_)));
        if (objects.integer(0) > 0) {
            const DatabaseState state = archiveSchemaState(db_);
            if (state == DatabaseState::Damaged) return fail(OpenProblem::Damaged);
            if (state != DatabaseState::Good) return fail(OpenProblem::Foreign);
        }
    }
    // The sharedFileSystem_ hook replaces the real check when it is set.
    const bool shared = sharedFileSystem_ ? sharedFileSystem_(folder_) : onSharedFileSystem(folder_);
    if (shared) {
        // WAL needs memory shared by all writers, which a network or FUSE
        // file system does not give to a second machine: the rollback
        // journal, synced in full, is what works there.
        Statement mode(db_, "PRAGMA journal_mode=DELETE");
        const int rc = mode.step();
        if (rc != SQLITE_ROW) return fail(problemOf(rc));
        exec("PRAGMA synchronous=FULL");
    } else {
        // WAL keeps readers of the other copy of the program going while one
        // saves; NORMAL sync loses no committed add when a process is killed.
        // Switching to WAL takes a lock the busy handler does not wait for.
        int rc = SQLITE_BUSY;
        // Up to kBusyTimeoutMs/10 = 1000 tries, 10 ms apart: about the same 10 seconds as the busy
        // timeout. Any result other than busy ends the loop at once.
        for (int tries = 0; tries < kBusyTimeoutMs / 10 && (rc & 0xff) == SQLITE_BUSY; ++tries) {
            Statement mode(db_, "PRAGMA journal_mode=WAL");
            rc = mode.step();
            if ((rc & 0xff) == SQLITE_BUSY) sqlite3_sleep(10);
        }
        if (rc != SQLITE_ROW) return fail(problemOf(rc));
        exec("PRAGMA synchronous=NORMAL");
    }
    // Schema creation, the added column and the stamping run in one write transaction, so a second
    // copy opening at the same moment sees all of it or none.
    if (!exec("BEGIN IMMEDIATE")) return fail(problemOf(sqlite3_errcode(db_)));
    bool ok = exec(kSchema);
    if (ok) {
        // Archives of earlier versions have no stamps yet.
        Statement has(db_, R"(SELECT count(*) FROM pragma_table_info('ZervaBase') WHERE name='标识')");
        if (has.step() == SQLITE_ROW && has.integer(0) == 0)
            ok = exec(R"(ALTER TABLE ZervaBase ADD COLUMN "标识" INTEGER NOT NULL DEFAULT 0)");
        // random()|1 is always odd, so no stamp is 0, and entryStamp's 0 keeps meaning "no such
        // entry". Only rows still at 0 receive a stamp.
        ok = ok && exec(R"(UPDATE ZervaBase SET "标识"=(random()|1) WHERE "标识"=0)");
    }
    if (!ok || !exec("COMMIT")) {
        // The error code is read before ROLLBACK, which would replace it.
        const int rc = sqlite3_errcode(db_);
        exec("ROLLBACK");
        return fail(problemOf(rc));
    }
    // A crash between a commit and the mirror leaves root.dat behind.
    Statement largest(db_, R"(SELECT max(coalesce((SELECT value FROM counter WHERE name='lastId'),0),
                                         coalesce((SELECT max("ID") FROM ZervaBase),0)))");
    // root.dat is rewritten only when it is missing, empty or behind the stored counter, and it is
    // never lowered. For example, counter 41 with root.dat at 40 gives 41.
    if (largest.step() == SQLITE_ROW) {
        const long long last = largest.integer(0);
        std::string text;
        const bool present = readPlainInside(folder_, folder_ / "root.dat", text) && !text.empty();
        if (!present || readRootCounter() < last) writeRootCounter(std::max(last, readRootCounter()));
    }
    return true;
}

// Returns SQLite's current mode name in lower case, such as "wal" or "delete"; empty when the
// database is closed.
std::string TextArchive::journalMode() {
    if (!db_) return {};
    Statement mode(db_, "PRAGMA journal_mode");
    if (mode.step() != SQLITE_ROW) return {};
    const unsigned char* text = sqlite3_column_text(mode.s, 0);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Unlike open, this does not re-read the library choice when the database is already open.
bool TextArchive::ensureOpen() {
    return db_ || open();
}

// sqlite3_close_v2 leaves the connection to finish once any statements still alive are finalized.
void TextArchive::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// ---------------------------------------------------------------- entries

int TextArchive::addEntry(std::string_view name, int colour, int stars, std::string_view body, std::string_view tags,
                          const ArchiveTime& time) {
    if (!ensureOpen()) return -1;
    // The write lock is taken first: the number read below is ours until commit.
    if (!exec("BEGIN IMMEDIATE")) return -1;
    long long n = readRootCounter();
    {
        Statement last(db_, R"(SELECT max(coalesce((SELECT value FROM counter WHERE name='lastId'),0),
                                          coalesce((SELECT max("ID") FROM ZervaBase),0)))");
        if (last.step() != SQLITE_ROW) {
            exec("ROLLBACK");
            return -1;
        }
        // The largest of root.dat, lastId and the largest ID wins. For example, root.dat 40,
        // lastId 41 and largest ID 39 give n = 41, so the body file is box\[41].txt and the new ID
        // is 42.
        n = std::max(n, last.integer(0));
    }
    // Keeps n + 1 within int. A counter at its limit makes every add fail.
    if (n >= std::numeric_limits<int>::max()) {
        exec("ROLLBACK");
        return -1;
    }
    const std::string relative = bodyRelativePath(n);
    std::error_code ec;
    fs::create_directories(folder_ / "box", ec);
    // box/ as a link would put the body wherever it points.
    if (!plainFolderInside(folder_, folder_ / "box") ||
        !writeFileAtomic(resolve(relative), body, WriteOptions{.followSymlink = false}).ok) {
        exec("ROLLBACK");
        return -1;
    }
    const int id = static_cast<int>(n + 1);
    Statement insert(db_, R"(INSERT INTO ZervaBase("文件名","路径","颜色","星级","标签","时间","ID","标识")
                             VALUES(?,?,?,?,?,?,?,random()|1))");
    insert.bind(1, name)
        .bind(2, relative)
        .bind(3, colour)
        .bind(4, stars)
        .bind(5, tags)
        .bind(6, time.serial())
        .bind(7, id);
    // lastId keeps the top number after that entry is deleted. If entry 42 is deleted, max(ID)
    // drops but the next add still gets 43, so an old ID and body name are not handed out again.
    Statement advance(db_,
                      "INSERT INTO counter(name, value) VALUES('lastId', ?) "
                      "ON CONFLICT(name) DO UPDATE SET value=excluded.value");
    advance.bind(1, id);
    if (!insert.run() || !advance.run() || !exec("COMMIT")) {
        exec("ROLLBACK");
        return -1;
    }
    // root.dat follows only after the commit, so it never names a number the table lacks.
    mirrorCounter(id);
    return id;
}

// Locks only to read a settled counter, then rolls back because nothing in the database changes.
// If the lock cannot be had, root.dat is still raised when it is behind.
void TextArchive::mirrorCounter(long long committed) {
    // Two copies finishing adds at once must not leave the older number in
    // root.dat last: the mirror is written under the write lock, from the
    // counter as it stands.
    if (exec("BEGIN IMMEDIATE")) {
        Statement last(db_, "SELECT value FROM counter WHERE name='lastId'");
        if (last.step() == SQLITE_ROW) committed = std::max(committed, last.integer(0));
        if (readRootCounter() < committed) writeRootCounter(committed);
        exec("ROLLBACK");
    } else if (readRootCounter() < committed) {
        writeRootCounter(committed);
    }
}

bool TextArchive::updateEntry(int id, std::string_view name, std::string_view path, int colour, int stars,
                              std::string_view tags, const ArchiveTime& time) {
    if (!ensureOpen()) return false;
    // An empty path keeps the stored 路径, and the ID then binds as parameter 6 instead of 7. The
    // stamp is not touched.
    Statement update(
        db_, path.empty()
                 ? R"(UPDATE ZervaBase SET "文件名"=?,"颜色"=?,"星级"=?,"标签"=?,"时间"=? WHERE "ID"=?)"
                 : R"(UPDATE ZervaBase SET "文件名"=?,"颜色"=?,"星级"=?,"标签"=?,"时间"=?,"路径"=? WHERE "ID"=?)");
    update.bind(1, name).bind(2, colour).bind(3, stars).bind(4, tags).bind(5, time.serial());
    if (path.empty())
        update.bind(6, id);
    else
        update.bind(6, path).bind(7, id);
    // False when no row has this ID, as well as when the statement fails.
    return update.run() && sqlite3_changes(db_) > 0;
}

// False when no row has this ID.
bool TextArchive::renameEntry(int id, std::string_view name) {
    if (!ensureOpen()) return false;
    Statement update(db_, R"(UPDATE ZervaBase SET "文件名"=? WHERE "ID"=?)");
    update.bind(1, name).bind(2, id);
    return update.run() && sqlite3_changes(db_) > 0;
}

// nullopt both when the archive cannot be opened and when no row has the ID.
std::optional<ArchiveEntry> TextArchive::entry(int id) {
    if (!ensureOpen()) return std::nullopt;
    const std::string sql = std::string("SELECT ") + kEntryColumns + R"( FROM ZervaBase WHERE "ID"=?)";
    Statement select(db_, sql.c_str());
    select.bind(1, id);
    if (select.step() != SQLITE_ROW) return std::nullopt;
    return select.entry();
}

// 0 for a missing entry or a closed archive; stamps written by this file are odd, so never 0.
long long TextArchive::entryStamp(int id) {
    if (!ensureOpen()) return 0;
    Statement select(db_, R"(SELECT "标识" FROM ZervaBase WHERE "ID"=?)");
    select.bind(1, id);
    return select.step() == SQLITE_ROW ? select.integer(0) : 0;
}

// False for a missing entry. mayBeMissing is passed on to plainPathInside for a body file that
// does not exist yet.
bool TextArchive::bodyIsPlain(int id, bool mayBeMissing) {
    std::optional<ArchiveEntry> e = entry(id);
    if (!e) return false;
    return plainPathInside(folder_, resolve(e->path), mayBeMissing);
}

// The bytes are cleared first, so a missing entry or an unreadable body leaves them empty.
bool TextArchive::readBody(int id, std::string& bytes) {
    bytes.clear();
    std::optional<ArchiveEntry> e = entry(id);
    return e && readPlainInside(folder_, resolve(e->path), bytes);
}

bool TextArchive::writeBody(int id, std::string_view bytes) {
    std::optional<ArchiveEntry> e = entry(id);
    if (!e) return false;
    const fs::path body = resolve(e->path);
    // An empty or reduced 路径 resolves to the folder itself, which is refused here.
    return body != folder_ && plainPathInside(folder_, body, true) &&
           writeFileAtomic(body, bytes, WriteOptions{.followSymlink = false}).ok;
}

std::string TextArchive::readField(int id, std::string_view fieldName) {
    std::optional<ArchiveEntry> e = entry(id);
    if (!e) return {};
    int field = -1;
    // The name is compared in program text. An unknown name leaves field at -1, which gives an
    // empty string.
    for (int i = 0; i < 14; ++i)
        if (A(kFieldNames[i]) == fieldName) field = i;
    switch (field) {
        case 0:
            return e->name;
        case 1:
            return e->path;
        case 2:
            return std::to_string(e->colour);
        case 3:
            return std::to_string(e->stars);
        case 4:
            return e->tags;
        case 5:
            // The time comes back in the date-time text form, which parseArchiveDateTime reads
            // again.
            return archiveDateTimeText(e->time);
        case 6:
            return e->copyright;
        case 7:
            return e->remark;
        case 8:
            return std::to_string(e->id);
        case 9:
            return e->cover;
        case 10:
            return e->data1;
        case 11:
            return e->data2;
        case 12:
            return e->data3;
        case 13:
            return e->data4;
        default:
            return {};
    }
}

// Gives the archive folder itself for a missing entry; callers can tell the two apart by comparing
// with the folder.
fs::path TextArchive::bodyPath(int id) {
    std::optional<ArchiveEntry> e = entry(id);
    return e ? resolve(e->path) : folder_;
}

bool TextArchive::deleteEntry(int id) {
    std::optional<ArchiveEntry> e = entry(id);
    if (!e) return false;
    std::error_code ec;
    const fs::path body = resolve(e->path);
    // A body that is already gone does not keep its record forever. A link
    // in the body's place is removed itself (unlink never follows it); a
    // body behind a linked folder is not the archive's and is left alone.
    const bool reachable = body != folder_ && plainFolderInside(folder_, body.parent_path());
    // remove returns false without an error when the body is already gone, and the record is still
    // deleted. Only a real error keeps the record.
    if (reachable && !fs::remove(body, ec) && ec) return false;
    // db_ is open here because entry() above succeeded.
    Statement remove(db_, R"(DELETE FROM ZervaBase WHERE "ID"=?)");
    remove.bind(1, id);
    return remove.run() && sqlite3_changes(db_) > 0;
}

int TextArchive::count() {
    if (!ensureOpen()) return 0;
    Statement select(db_, "SELECT count(*) FROM ZervaBase");
    return select.step() == SQLITE_ROW ? static_cast<int>(select.integer(0)) : 0;
}

// Returns rowid order, the order the entries were added.
std::vector<ArchiveEntry> TextArchive::allEntries() {
    std::vector<ArchiveEntry> entries;
    if (!ensureOpen()) return entries;
    const std::string sql = std::string("SELECT ") + kEntryColumns + " FROM ZervaBase ORDER BY rowid";
    Statement select(db_, sql.c_str());
    while (select.step() == SQLITE_ROW) entries.push_back(select.entry());
    return entries;
}

// ---------------------------------------------------------------- classification

ArchiveClassification TextArchive::classify() {
    ArchiveClassification c;
    // Uses open, not ensureOpen, so a library switch in the settings takes effect before
    // classifying.
    if (!open()) return c;
    const ArchiveTime now = clock_();
    const long long today = now.dayNumber();
    const long long nowSerial = now.serial();
    // Both windows are measured in whole days back from now. On a Wednesday (3), ThisWeek takes
    // entries within 3*86400 seconds of now; on the 15th, ThisMonth takes those within 15 days.
    const long long week = now.isoWeekday() * 86400LL;
    const long long month = now.day * 86400LL;
    std::unordered_set<std::string> seen;
    Statement select(db_, R"(SELECT "ID","标签","时间" FROM ZervaBase ORDER BY rowid)");
    while (select.step() == SQLITE_ROW) {
        ++c.count;
        const int id = static_cast<int>(select.integer(0));
        const long long serial = select.integer(2);
        const long long day = ArchiveTime::fromSerial(serial).dayNumber();
        // Taken in either direction, so an entry dated in the future is classed by how far ahead
        // it lies.
        const long long distance = serial > nowSerial ? serial - nowSerial : nowSerial - serial;
        auto put = [&](TimeClass tc) { c.timeClasses[static_cast<int>(tc)].push_back(id); };
        // The classes overlap: an entry from today is also in ThisWeek and, most days, in
        // ThisMonth. Each entry lands in exactly one of ThisMonth and Earlier.
        if (day == today) put(TimeClass::Today);
        if (day == today - 1) put(TimeClass::Yesterday);
        if (day == today - 2) put(TimeClass::DayBeforeYesterday);
        if (distance < week) put(TimeClass::ThisWeek);
        if (distance < month)
            put(TimeClass::ThisMonth);
        else
            put(TimeClass::Earlier);
        // Tags are compared as exact bytes, so "Abc" and "ABC" count as two tags. Order is the
        // first appearance in table order.
        for (std::string& tag : ansi::split(select.bytes(1), '|'))
            if (!tag.empty() && seen.insert(tag).second) c.tags.push_back(std::move(tag));
    }
    c.relations = parseTagRelations(readTagRelations());
    // Favourites are reread from the table, so edits made by another copy show up.
    loadFavourites();
    c.favourites = favourites_;
    c.lastSearch = lastSearch_;
    return c;
}

namespace {

// Depth-first search that returns the first node with the text, whether at the top or below it.
TagNode* findNode(std::vector<TagNode>& nodes, std::string_view text) {
    for (TagNode& node : nodes) {
        if (node.text == text) return &node;
        if (TagNode* below = findNode(node.children, text)) return below;
    }
    return nullptr;
}

}  // namespace

// Example: tags a, b, c with relations "a:b" then "b:c". b moves under a. Then parent b is found
// nested, and c moves from the top to below b, giving a > b > c. A child not on the top level is
// added as a new leaf, so a tag can appear twice.
std::vector<TagNode> ArchiveClassification::tagTree() const {
    std::vector<TagNode> top;
    for (const std::string& tag : tags) top.push_back({tag, {}});
    for (const TagRelation& relation : relations) {
        // A line without a colon gives an empty parent and is skipped, as is a parent that is none
        // of the tags.
        if (relation.parent.empty() || !findNode(top, relation.parent)) continue;
        // Children already on the top level move below the parent with what
        // earlier relations placed below them.
        std::vector<TagNode> moving;
        for (const std::string& child : relation.children) {
            if (child == relation.parent) continue;
            auto it = std::find_if(top.begin(), top.end(), [&](const TagNode& n) { return n.text == child; });
            // A child that holds the parent already ("b:a" after "a:b")
            // stays where it is; below the parent it would take the parent
            // out of the tree with it.
            if (it != top.end() && !findNode(it->children, relation.parent)) {
                moving.push_back(std::move(*it));
                top.erase(it);
            } else {
                moving.push_back({child, {}});
            }
        }
        // Looked up again because erasing from top shifts the vector and would leave an earlier
        // pointer dangling.
        TagNode* parent = findNode(top, relation.parent);
        if (!parent) continue;
        for (TagNode& child : moving) parent->children.push_back(std::move(child));
    }
    return top;
}

// One relation per non-empty line, with a trailing CR dropped. A line without ':' is kept with an
// empty parent and no children, and tagTree ignores it.
std::vector<TagRelation> TextArchive::parseTagRelations(std::string_view text) {
    std::vector<TagRelation> relations;
    for (std::string line : ansi::splitBytes(text, "\n")) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        TagRelation relation;
        const size_t colon = ansi::find(line, ":");
        if (colon != std::string::npos) {
            relation.parent = line.substr(0, colon);
            for (std::string& child : ansi::split(std::string_view(line).substr(colon + 1), '|'))
                if (!child.empty()) relation.children.push_back(std::move(child));
        }
        relations.push_back(std::move(relation));
    }
    return relations;
}

// ---------------------------------------------------------------- rows

std::string TextArchive::sizeText(long long bytes) {
    // Below 1000 the size is in bytes; from 1000 it is in KB of 1024 with three decimals. So 999
    // gives "999 字节", 1000 gives "0.977 KB", 1536 gives "1.500 KB", and -1 gives "-1 字节".
    if (bytes < 1000) return std::to_string(bytes) + A(" 字节");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f KB", static_cast<double>(bytes) / 1024.0);
    return buffer;
}

// Reverses sizeText only roughly: a KB text becomes its leading number times 1024, and a byte text
// its leading number, so -1 for a missing body sorts below every real size.
long long TextArchive::sizeKey(std::string_view text) {
    if (text.ends_with("KB")) return ansi::leadingNumber(text) * 1024;
    return ansi::leadingNumber(text);
}

// The number n is the counter before the add, so the entry with ID 42 gets "\box\[41].txt".
std::string TextArchive::bodyRelativePath(long long n) {
    return "\\box\\[" + std::to_string(n) + "].txt";
}

// Sizes of body files, looked up relative to the archive folder: the rows
// of a few thousand entries stat every body, and a short lookup path keeps
// that well within what a click may cost.
class TextArchive::BodySizes {
public:
    // The folder is opened once per listing. If that fails, the descriptor is -1 and every size is
    // -1.
    explicit BodySizes(const TextArchive& archive)
        : archive_(archive), folder_(::open(archive.folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~BodySizes() {
        if (folder_ >= 0) ::close(folder_);
    }
    BodySizes(const BodySizes&) = delete;
    BodySizes& operator=(const BodySizes&) = delete;
    // Paths the archive wrote itself take the fast conversion; any other 路径 goes through resolve
    // and is made relative again. A missing file, a link or anything but a regular file gives -1.
    long long operator()(std::string_view stored) const {
        std::string relative;
        if (!plainRelative(stored, relative))
            relative = archive_.resolve(stored).lexically_relative(archive_.folder_).string();
        if (folder_ < 0 || relative.empty() || !plainFolder(relative)) return -1;
        // A link in a body's place is no body: never followed, size -1.
        struct stat st {};
        if (::fstatat(folder_, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return -1;
        return static_cast<long long>(st.st_size);
    }

private:
    // "\box\[12].txt" -> "box/[12].txt" without building paths, for the
    // ASCII paths the archive writes itself; anything else goes the long way.
    static bool plainRelative(std::string_view stored, std::string& out) {
        // "\box\[12].txt" gives "box/[12].txt", and repeated separators collapse. A non-ASCII byte
        // or a part starting with '.' (so "." and "..") returns false, and resolve then handles
        // the path. A trailing separator also gives false.
        out.clear();
        for (char c : stored) {
            if (static_cast<unsigned char>(c) >= 0x80 || (c == '.' && (out.empty() || out.back() == '/'))) return false;
            if (c == '\\' || c == '/') {
                if (!out.empty() && out.back() != '/') out.push_back('/');
            } else {
                out.push_back(c);
            }
        }
        return !out.empty() && out.back() != '/';
    }

    // Whether the folders on the way to `relative` are real folders, not
    // links; each is looked at once per listing (nearly always just box).
    bool plainFolder(const std::string& relative) const {
        // No slash means the file sits directly in the archive folder, which needs no check.
        const size_t slash = relative.rfind('/');
        if (slash == std::string::npos) return true;
        const std::string folder = relative.substr(0, slash);
        auto known = folders_.find(folder);
        if (known != folders_.end()) return known->second;
        const bool plain = plainFolderInside(archive_.folder_, archive_.folder_ / folder);
        folders_.emplace(folder, plain);
        return plain;
    }

    const TextArchive& archive_;
    int folder_;
    // Mutable because operator() is const; it caches one answer per folder for the listing's
    // lifetime.
    mutable std::unordered_map<std::string, bool> folders_;
};

namespace {

// The columns a row needs, in the order rowFrom reads them.
constexpr const char* kRowColumns = R"("文件名","路径","颜色","星级","标签","时间","ID")";

}  // namespace

ArchiveRow TextArchive::rowFrom(const Statement& select, const BodySizes& sizes) {
    // Column indexes follow kRowColumns. 路径 (column 1) is used only for the body's size and is not
    // shown.
    return ArchiveRow{select.bytes(0),
                      static_cast<int>(select.integer(2)),
                      std::to_string(select.integer(3)),
                      select.bytes(4),
                      archiveDateText(ArchiveTime::fromSerial(select.integer(5))),
                      static_cast<int>(select.integer(6)),
                      sizeText(sizes(select.bytes(1)))};
}

// Walks the whole table in rowid order and keeps the rows the predicate accepts. reserve uses
// count(), which runs a separate query.
template <class Keep>
std::vector<ArchiveRow> TextArchive::rowsWhere(Keep keep) {
    std::vector<ArchiveRow> rows;
    if (!ensureOpen()) return rows;
    const BodySizes sizes(*this);
    const std::string sql = std::string("SELECT ") + kRowColumns + " FROM ZervaBase ORDER BY rowid";
    Statement select(db_, sql.c_str());
    rows.reserve(static_cast<size_t>(count()));
    while (select.step() == SQLITE_ROW)
        if (keep(select)) rows.push_back(rowFrom(select, sizes));
    return rows;
}

// Rows come in the order of ids, and IDs without a row are skipped. A repeated ID gives a repeated
// row in both branches.
std::vector<ArchiveRow> TextArchive::rows(const std::vector<int>& ids) {
    std::vector<ArchiveRow> rows;
    if (!ensureOpen()) return rows;
    rows.reserve(ids.size());
    const BodySizes sizes(*this);
    if (ids.size() > 256) {
        // A long list (a time class of thousands): one pass over the table
        // costs less than a lookup per ID.
        std::unordered_map<int, ArchiveRow> byId;
        std::unordered_set<int> wanted(ids.begin(), ids.end());
        const std::string sql = std::string("SELECT ") + kRowColumns + " FROM ZervaBase";
        Statement select(db_, sql.c_str());
        while (select.step() == SQLITE_ROW) {
            const int id = static_cast<int>(select.integer(6));
            // If the table held two rows with one ID, only the first read would be used.
            if (wanted.count(id) && !byId.count(id)) byId.emplace(id, rowFrom(select, sizes));
        }
        for (int id : ids) {
            auto it = byId.find(id);
            if (it != byId.end()) rows.push_back(it->second);
        }
        return rows;
    }
    const std::string sql = std::string("SELECT ") + kRowColumns + R"( FROM ZervaBase WHERE "ID"=?)";
    Statement select(db_, sql.c_str());
    for (int id : ids) {
        select.reset();
        select.bind(1, id);
        if (select.step() == SQLITE_ROW) rows.push_back(rowFrom(select, sizes));
    }
    return rows;
}

// Tags are compared after ASCII upper-casing, so "abc" matches a stored "ABC". A row qualifies
// when any of its non-empty tags is wanted, and empty wanted tags are ignored.
std::vector<ArchiveRow> TextArchive::rowsByTags(const std::set<std::string>& tags) {
    std::unordered_set<std::string> wanted;
    for (const std::string& tag : tags)
        if (!tag.empty()) wanted.insert(ansi::upperAscii(tag));
    return rowsWhere([&](const Statement& row) {
        for (const std::string& part : ansi::split(row.bytes(4), '|'))
            if (!part.empty() && wanted.count(ansi::upperAscii(part))) return true;
        return false;
    });
}

std::vector<ArchiveRow> TextArchive::rowsByStars(int stars) {
    return rowsWhere([&](const Statement& row) { return row.integer(3) == stars; });
}

std::vector<ArchiveRow> TextArchive::allRows() {
    return rowsWhere([](const Statement&) { return true; });
}

std::vector<ArchiveRow> TextArchive::sortRows(std::vector<ArchiveRow> rows, int column, bool ascending) {
    // Columns: 2 sorts stars by number, 4 sorts the date text by day (unparsable text sorts
    // first), 5 sorts size, 3 sorts tags as bytes, and anything else sorts by name.
    auto key = [column](const ArchiveRow& r) -> std::pair<long long, const std::string*> {
        switch (column) {
            case 2:
                return {ansi::leadingNumber(r.stars), nullptr};
            case 4: {
                std::optional<ArchiveTime> t = parseArchiveDateTime(r.date);
                return {t ? t->dayNumber() : std::numeric_limits<long long>::min(), nullptr};
            }
            case 5:
                return {sizeKey(r.sizeText), nullptr};
            case 3:
                return {0, &r.tags};
            default:
                return {0, &r.name};
        }
    };
    // Keys are computed once; rows with equal keys keep their order.
    std::vector<std::pair<std::pair<long long, const std::string*>, size_t>> keyed;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) keyed.push_back({key(rows[i]), i});
    // Descending swaps the operands instead of reversing the result, so rows with equal keys keep
    // their original order either way.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        const auto& x = ascending ? a.first : b.first;
        const auto& y = ascending ? b.first : a.first;
        if (x.second) return *x.second < *y.second;
        return x.first < y.first;
    });
    std::vector<ArchiveRow> sorted;
    sorted.reserve(rows.size());
    // The string pointers in the keys point into rows, which is why rows are moved only after
    // sorting is done.
    for (const auto& k : keyed) sorted.push_back(std::move(rows[k.second]));
    return sorted;
}

// ---------------------------------------------------------------- search

namespace {

// Folds only ASCII a–z to A–Z. Every byte from 0x80 up maps to itself.
struct FoldTable {
    unsigned char fold[256];
    constexpr FoldTable() : fold() {
        for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
};
constexpr FoldTable kFold;

// Whether the keyword (folded by upperAscii) stands at `at`, which is a
// character boundary of `text`: single bytes compare folded, a double-byte
// character compares exactly.
bool matchesAt(std::string_view text, size_t at, std::string_view upperKeyword) {
    // Precondition: the caller ensures at + keyword size fits in text. A byte from 0x80 with
    // another byte after it is taken as one double-byte character and compared exactly; a high
    // byte at the very end of the text is compared alone.
    for (size_t j = 0; j < upperKeyword.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at + j]);
        if (c >= 0x80 && at + j + 1 < text.size()) {
            if (j + 1 >= upperKeyword.size() || upperKeyword[j] != text[at + j] ||
                upperKeyword[j + 1] != text[at + j + 1])
                return false;
            j += 2;
        } else {
            if (kFold.fold[c] != static_cast<unsigned char>(upperKeyword[j])) return false;
            ++j;
        }
    }
    return true;
}

}  // namespace

// The keyword must already be upper-cased by upperAscii. An empty keyword is found in any text,
// and a text shorter than the keyword never contains it.
bool TextArchive::containsIgnoringCase(std::string_view text, std::string_view upperKeyword) {
    const size_t m = upperKeyword.size();
    if (m == 0) return true;
    if (text.size() < m) return false;
    // A keyword with no A–Z has no case to ignore, so a plain find works. The boundary walk
    // rejects a hit that starts on the second byte of a double-byte character.
    if (std::none_of(upperKeyword.begin(), upperKeyword.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        // Nothing to fold: the C library's search, checked for boundaries.
        size_t boundary = 0;
        for (size_t at = text.find(upperKeyword); at != std::string_view::npos; at = text.find(upperKeyword, at + 1)) {
            while (boundary < at) boundary += ansi::charLength(text, boundary);
            if (boundary == at) return true;
        }
        return false;
    }
    // Horspool over bytes folded without regard to characters finds every
    // place the keyword could stand; a candidate counts only at a character
    // boundary and with double-byte characters matched exactly.
    size_t skip[256];
    // Horspool shift table: a byte absent from the keyword's first m-1 bytes shifts the whole
    // keyword length m.
    for (size_t& s : skip) s = m;
    for (size_t i = 0; i + 1 < m; ++i) {
        // Every byte that folds like the keyword's byte (a trail byte of
        // the keyword is not folded, the text's may be).
        const unsigned char k = kFold.fold[static_cast<unsigned char>(upperKeyword[i])];
        skip[k] = m - 1 - i;
        // The text is not folded before the lookup, so the lowercase form of each letter needs the
        // same shift.
        if (k >= 'A' && k <= 'Z') skip[k + 32] = m - 1 - i;
    }
    const unsigned char last = kFold.fold[static_cast<unsigned char>(upperKeyword[m - 1])];
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* k = reinterpret_cast<const unsigned char*>(upperKeyword.data());
    size_t boundary = 0;
    // at only grows, so boundary also only moves forward, and the character walk costs one pass
    // over the text at most.
    for (size_t at = 0; at + m <= text.size();) {
        const unsigned char c = p[at + m - 1];
        if (kFold.fold[c] == last) {
            size_t j = 0;
            while (j + 1 < m && kFold.fold[p[at + j]] == kFold.fold[k[j]]) ++j;
            // Only a whole folded match pays for the walk over characters.
            if (j + 1 >= m) {
                while (boundary < at) boundary += ansi::charLength(text, boundary);
                if (boundary == at && matchesAt(text, at, upperKeyword)) return true;
            }
        }
        at += skip[c];
    }
    return false;
}

// Returns false when the archive cannot be opened or the search is cancelled. In both cases
// lastSearch_ keeps the previous result.
bool TextArchive::search(std::string_view keyword, const ArchiveSearchFlags& flags, const ArchiveProgress& progress) {
    if (!open()) return false;
    const std::string upper = ansi::upperAscii(keyword);
    struct Candidate {
        std::string name, path, tags;
        long long time;
        int id;
    };
    std::vector<Candidate> entries;
    {
        // Every candidate is copied before any body is read, so the statement is finished before
        // the long loop.
        Statement select(db_, R"(SELECT "文件名","路径","标签","时间","ID" FROM ZervaBase ORDER BY rowid)");
        while (select.step() == SQLITE_ROW)
            entries.push_back({select.bytes(0), select.bytes(1), select.bytes(2), select.integer(3),
                               static_cast<int>(select.integer(4))});
    }
    // Bodies are opened relative to the archive folder: thousands of opens
    // in a row, each with a short lookup.
    const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ArchiveSearchResult result{std::string(keyword), {}};
    std::string body;
    bool cancelled = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Candidate& e = entries[i];
        // A body is read only when name, tags and date-time text all fail to match, which saves a
        // file read for most hits.
        bool found = (flags.name && containsIgnoringCase(e.name, upper)) ||
                     (flags.tags && containsIgnoringCase(e.tags, upper)) ||
                     (flags.time && containsIgnoringCase(archiveDateTimeText(ArchiveTime::fromSerial(e.time)), upper));
        if (!found && flags.body) {
            const std::string relative = resolve(e.path).lexically_relative(folder_).string();
            if (folderFd >= 0 && !relative.empty() && readPlainAt(folderFd, relative, body))
                found = containsIgnoringCase(body, upper);
        }
        if (found) result.ids.push_back(e.id);
        // Reports a percentage from 1 to 100. A progress callback that returns false stops the
        // search, and the partial result is dropped.
        if (progress && !progress(static_cast<int>((i + 1) * 100 / entries.size()))) {
            cancelled = true;
            break;
        }
    }
    if (folderFd >= 0) ::close(folderFd);
    if (cancelled) return false;
    lastSearch_ = std::move(result);
    return true;
}

// ---------------------------------------------------------------- favourites

std::vector<int> TextArchive::parseMembers(std::string_view stored) {
    // "|3|7" gives {3, 7}. Empty parts, such as the one before the first '|', are skipped.
    std::vector<int> ids;
    for (const std::string& part : ansi::split(stored, '|'))
        if (!part.empty()) ids.push_back(static_cast<int>(ansi::leadingNumber(part)));
    return ids;
}

// {3, 7} gives "|3|7", each ID after a '|', which is the form parseMembers reads back.
std::string TextArchive::joinMembers(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += "|" + std::to_string(id);
    return text;
}

bool TextArchive::loadFavourites() {
    if (!ensureOpen()) return false;
    std::vector<FavouriteFolder> folders;
    Statement select(db_, R"(SELECT "名称","引索","图标","类型" FROM likesbox ORDER BY rowid)");
    while (select.step() == SQLITE_ROW)
        folders.push_back({select.bytes(0), parseMembers(select.bytes(1)), static_cast<int>(select.integer(2)),
                           static_cast<int>(select.integer(3))});
    // Replaced only after every row is read; on a closed archive favourites_ keeps its old
    // contents.
    favourites_ = std::move(folders);
    return true;
}

// Replaces the whole table within one transaction. On any failure the rollback leaves the stored
// table as it was, while favourites_ keeps the change in memory.
bool TextArchive::saveFavourites() {
    if (!ensureOpen() || !exec("BEGIN IMMEDIATE")) return false;
    bool ok = exec("DELETE FROM likesbox");
    Statement insert(db_, R"(INSERT INTO likesbox("名称","引索","图标","类型") VALUES(?,?,?,?))");
    for (const FavouriteFolder& f : favourites_) {
        if (!ok) break;
        insert.reset();
        insert.bind(1, f.name).bind(2, joinMembers(f.members)).bind(3, f.icon).bind(4, f.type);
        ok = insert.run();
    }
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

namespace {

// Returns the first folder with that name, or null.
FavouriteFolder* folderNamed(std::vector<FavouriteFolder>& folders, std::string_view name) {
    auto it = std::find_if(folders.begin(), folders.end(), [&](const FavouriteFolder& f) { return f.name == name; });
    return it == folders.end() ? nullptr : &*it;
}

}  // namespace

bool TextArchive::newFolder(std::string_view name) {
    // The name is not checked against existing folders; with two of the same name, folderNamed
    // finds only the first.
    favourites_.push_back({std::string(name), {}, 0, 0});
    return saveFavourites() && loadFavourites();
}

bool TextArchive::renameFolder(std::string_view oldName, std::string_view newName) {
    FavouriteFolder* folder = folderNamed(favourites_, oldName);
    if (!folder) return false;
    folder->name = std::string(newName);
    return saveFavourites() && loadFavourites();
}

bool TextArchive::deleteFolder(std::string_view name) {
    auto it =
        std::find_if(favourites_.begin(), favourites_.end(), [&](const FavouriteFolder& f) { return f.name == name; });
    if (it == favourites_.end()) return false;
    favourites_.erase(it);
    return saveFavourites() && loadFavourites();
}

bool TextArchive::addMembers(std::string_view name, const std::vector<int>& ids) {
    FavouriteFolder* folder = folderNamed(favourites_, name);
    if (!folder) return false;
    // Appended and then deduplicated, keeping each ID's first position: {3, 7} plus {7, 9} gives
    // {3, 7, 9}. This also clears duplicates already stored.
    folder->members.insert(folder->members.end(), ids.begin(), ids.end());
    std::unordered_set<int> seen;
    std::vector<int> unique;
    for (int id : folder->members)
        if (seen.insert(id).second) unique.push_back(id);
    folder->members = std::move(unique);
    return saveFavourites() && loadFavourites();
}

bool TextArchive::removeMembers(std::string_view name, const std::vector<int>& ids) {
    FavouriteFolder* folder = folderNamed(favourites_, name);
    if (!folder) return false;
    // Removes one occurrence per given ID; an ID not in the folder is ignored.
    for (int id : ids) {
        auto it = std::find(folder->members.begin(), folder->members.end(), id);
        if (it != folder->members.end()) folder->members.erase(it);
    }
    return saveFavourites() && loadFavourites();
}

// ---------------------------------------------------------------- tag relations, index

std::string TextArchive::readTagRelations() const {
    std::string text;
    // Empty when no folder has been chosen or tp.rl cannot be read.
    if (folder_.empty() || !readPlainInside(folder_, folder_ / "tp.rl", text)) return {};
    return text;
}

bool TextArchive::writeTagRelations(std::string_view text) {
    // Picks a folder first when none is set, so the file is written into a library rather than the
    // working folder.
    if (folder_.empty()) chooseFolder();
    return writeFileAtomic(folder_ / "tp.rl", text, WriteOptions{.followSymlink = false}).ok;
}

// Closes the database before deleting its files, including the WAL, shared-memory and journal
// files and root.dat. The next open then starts from an empty schema. Files under box are not in
// the list and stay.
void TextArchive::clearIndex() {
    close();
    if (folder_.empty()) chooseFolder();
    std::error_code ec;
    for (const char* name : kTableFiles) fs::remove(folder_ / name, ec);
    favourites_.clear();
}

bool TextArchive::copyDatabaseTo(const fs::path& file) {
    if (!ensureOpen()) return false;
    std::error_code ec;
    // VACUUM INTO fails when the target file exists, so an old copy is removed first.
    fs::remove(file, ec);
    Statement vacuum(db_, "VACUUM INTO ?");
    vacuum.bindText(1, file.native());
    return vacuum.run();
}

// Reads another database file without touching this archive. nullopt unless that file's state is
// Good.
std::optional<std::vector<ArchiveEntry>> TextArchive::readEntries(const fs::path& databaseFile) {
    ArchiveEntries read = readArchiveEntries(databaseFile);
    if (read.state != DatabaseState::Good) return std::nullopt;
    return std::move(read.entries);
}

}  // namespace qm
