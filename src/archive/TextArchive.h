#pragma once
// The text archive (Zerva库). One SQLite database, ZervaBase.dat in the
// archive folder, holds the main table, the favourites table and the ID
// counter; each entry's body is a plain file box/[n].txt beside it.
//
// IDs are never handed out twice: the counter lives in the database and is
// advanced in the same transaction that adds the record, and root.dat is
// only its mirror, written after the commit (and raised at open when a crash
// left it behind). Two copies of the program may save at once; SQLite's
// locking with a busy timeout puts their adds one after the other.
//
// All values are bound parameters: names, tags and paths typed by the user
// never become part of an SQL text.
//
// Each entry carries a random stamp given when it is added, so that a
// document that came from entry n can tell whether entry n is still that
// entry (after a restore, or a change by another copy of the program).
//
// A database that is not the archive's, or not a database at all, is never
// opened for writing: open() fails at once with openProblem() set (no wait
// for the busy timeout). On a network or FUSE file system the rollback
// journal with full sync replaces WAL, whose shared memory does not reach
// across machines. No symbolic link below the archive folder is followed.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/ArchiveTypes.h"

struct sqlite3;

namespace qm {

class IniFile;
class UserPrompt;

// Percent done (0 ... 100); false cancels the search.
using ArchiveProgress = std::function<bool(int percent)>;

class TextArchive {
public:
    // programFolder holds the default library "Zerva"; habits is Habit.ini
    // (section ZERVA: 选择库, 外部库1 ... 外部库10).
    TextArchive(std::filesystem::path programFolder, const IniFile& habits, UserPrompt& prompt,
                ArchiveClock clock = systemArchiveClock());
    ~TextArchive();
    TextArchive(const TextArchive&) = delete;
    TextArchive& operator=(const TextArchive&) = delete;

    static constexpr int kExternalLibraries = 10;

    // ---- folder and library
    // Chooses the archive folder from Habit.ini (done before every save).
    // A change of folder closes the database and sets the switched flag.
    void chooseFolder();
    // At program start: finishes or undoes a restore of the library in use
    // that a killed program left, and removes its leftovers once the
    // archive opens (ArchiveRecovery.h). Creates nothing.
    void recoverAtStart();
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path defaultFolder() const { return programFolder_ / "Zerva"; }
    // The folder of external library n (1 ... 10) as stored, or "".
    std::string externalLibrary(int n) const;
    int selectedLibrary() const;
    // Writes 选择库 and switches; a missing external folder is reported and
    // the default library is used. The caller rebuilds the classification.
    void selectLibrary(int n);
    // Set when a switch moved the archive to a different folder; a save
    // tests and clears it, opening an entry from the browser clears it.
    bool folderSwitched() const { return folderSwitched_; }
    bool takeFolderSwitched() { return std::exchange(folderSwitched_, false); }
    void clearFolderSwitched() { folderSwitched_ = false; }

    // ---- tables
    // Chooses the folder, creates what is missing and opens the database.
    bool open();
    bool isOpen() const { return db_ != nullptr; }
    void close();
    // Why the last open() failed.
    enum class OpenProblem { None, Damaged, Foreign, Busy, Other };
    OpenProblem openProblem() const { return openProblem_; }
    // The message for openProblem() (program text), "" for none.
    std::string openProblemText() const;
    // "wal", or "delete" on a shared file system; "" when closed.
    std::string journalMode();
    // Replaces the file-system test (tests stand in a network mount).
    void setSharedFileSystemTest(std::function<bool(const std::filesystem::path&)> test) {
        sharedFileSystem_ = std::move(test);
    }

    // ---- entries
    int addEntry(std::string_view name, int colour, int stars, std::string_view body, std::string_view tags,
                 const ArchiveTime& time);
    // Writes name, colour, stars, tags and time (and the path when not empty).
    bool updateEntry(int id, std::string_view name, std::string_view path, int colour, int stars, std::string_view tags,
                     const ArchiveTime& time);
    bool renameEntry(int id, std::string_view name);
    // The field named in program text (文件名, 路径, 颜色, ...), "" for no entry.
    std::string readField(int id, std::string_view fieldName);
    std::optional<ArchiveEntry> entry(int id);
    // The entry's stamp (never 0), or 0 when no entry has that ID.
    long long entryStamp(int id);
    // Whether the entry's body is a plain file inside the archive folder,
    // reached without a link (or missing, when `mayBeMissing`).
    bool bodyIsPlain(int id, bool mayBeMissing = false);
    // The body's bytes, read without following a link; false when there is
    // no such entry or no plain body file.
    bool readBody(int id, std::string& bytes);
    // Replaces the body file (simple mode's save), never through a link.
    bool writeBody(int id, std::string_view bytes);
    // Archive folder + 路径; just the folder when no entry has that ID.
    std::filesystem::path bodyPath(int id);
    // Removes the body file, then the record; false keeps the record.
    bool deleteEntry(int id);
    int count();

    // ---- classification and rows
    ArchiveClassification classify();
    std::vector<ArchiveRow> rows(const std::vector<int>& ids);
    std::vector<ArchiveRow> rowsByTags(const std::set<std::string>& tags);
    std::vector<ArchiveRow> rowsByStars(int stars);
    std::vector<ArchiveRow> allRows();
    // Column 1 name, 2 stars, 3 tags, 4 date, 5 size.
    static std::vector<ArchiveRow> sortRows(std::vector<ArchiveRow> rows, int column, bool ascending);

    // Looks for the keyword (ASCII case ignored) in the flagged fields; each
    // body file is read once. False when cancelled (the last result stays).
    bool search(std::string_view keyword, const ArchiveSearchFlags& flags, const ArchiveProgress& progress = {});
    const ArchiveSearchResult& lastSearch() const { return lastSearch_; }

    // ---- favourites (the list is the source of every change)
    const std::vector<FavouriteFolder>& favourites() const { return favourites_; }
    std::vector<FavouriteFolder>& editFavourites() { return favourites_; }
    bool loadFavourites();
    bool saveFavourites();
    bool newFolder(std::string_view name);
    bool renameFolder(std::string_view oldName, std::string_view newName);
    bool deleteFolder(std::string_view name);
    bool addMembers(std::string_view name, const std::vector<int>& ids);
    bool removeMembers(std::string_view name, const std::vector<int>& ids);

    // ---- tag relations (tp.rl)
    std::string readTagRelations() const;
    bool writeTagRelations(std::string_view text);

    // Closes the database and deletes the table files; the bodies stay.
    void clearIndex();

    // ---- whole archives (backup, restore, import)
    ArchiveTime now() const { return clock_(); }
    // A consistent copy of the database as one self-contained file, taken
    // while this or another program may be writing.
    bool copyDatabaseTo(const std::filesystem::path& file);
    // The entries of another archive's database in table order, read only
    // and under the caps of ArchiveDatabase.h; nothing when the file is not
    // such a database.
    static std::optional<std::vector<ArchiveEntry>> readEntries(const std::filesystem::path& databaseFile);

    // ---- pure helpers, exposed for the browser and the tests
    static std::string sizeText(long long bytes);
    static long long sizeKey(std::string_view sizeText);
    static std::vector<TagRelation> parseTagRelations(std::string_view text);
    static std::vector<int> parseMembers(std::string_view stored);
    static std::string joinMembers(const std::vector<int>& ids);
    static std::string bodyRelativePath(long long n);
    // Whether `keyword` occurs in `text`, ASCII case ignored, at a character boundary.
    static bool containsIgnoringCase(std::string_view text, std::string_view upperKeyword);

private:
    struct Statement;
    class BodySizes;
    bool ensureOpen();
    bool fail(OpenProblem problem);
    bool exec(const char* sql);
    std::filesystem::path resolve(std::string_view storedPath) const;
    long long readRootCounter() const;
    void writeRootCounter(long long value) const;
    void mirrorCounter(long long committed);
    static ArchiveRow rowFrom(const Statement& select, const BodySizes& sizes);
    template <class Keep>
    std::vector<ArchiveRow> rowsWhere(Keep keep);
    std::vector<ArchiveEntry> allEntries();
    void setFolder(const std::filesystem::path& folder);

    std::filesystem::path programFolder_;
    const IniFile& habits_;
    UserPrompt& prompt_;
    ArchiveClock clock_;
    std::filesystem::path folder_;
    bool folderSwitched_ = false;
    sqlite3* db_ = nullptr;
    OpenProblem openProblem_ = OpenProblem::None;
    std::function<bool(const std::filesystem::path&)> sharedFileSystem_;
    std::vector<FavouriteFolder> favourites_;
    ArchiveSearchResult lastSearch_;
};

}  // namespace qm
