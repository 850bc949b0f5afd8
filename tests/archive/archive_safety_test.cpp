// The archive's safety net against real files: backups that restore,
// databases from outside that are refused, links that are never followed,
// saves that never overwrite another entry, shared file systems.

#include <gtest/gtest.h>
#include <sys/statfs.h>

#include <fstream>
#include <map>
#include <sstream>

#include "archive/ArchiveBackup.h"
#include "archive/ArchiveDatabase.h"
#include "archive/ArchiveRecovery.h"
#include "archive/ArchiveSave.h"
#include "archive/TextArchive.h"
#include "base/FileIO.h"
#include "settings/SettingsStore.h"
#include "support/ArchiveRig.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ZipFixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ArchiveRig;
using test::contentOf;

// Field name passed to readField to read an entry's name back.
const std::string kName = "\xce\xc4\xbc\xfe\xc3\xfb";  // 文件名

// Maps each regular file's path relative to folder to its bytes, so two equal snapshots show no
// file was added, removed or changed; directories are not recorded.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = contentOf(entry.path());
    return files;
}

// True when any recorded prompt's text contains part as a substring.
bool anyAsked(const ScriptedPrompt& prompt, const std::string& part) {
    for (const auto& a : prompt.asked())
        if (a.text.find(part) != std::string::npos) return true;
    return false;
}

// Implements ArchiveDocumentPort in memory. writeTo logs every path it is given in `written`
// before writing `text` atomically, so a test can prove that a save never reached the file. link
// adopts the entry's id, name and title.
struct FakeDocument : ArchiveDocumentPort {
    std::string docName = "doc";
    // -1 means the document is linked to no entry, so a save adds a new one.
    int id = -1;
    long long stamp = 0;
    std::string text = "document text";
    std::string title;
    std::vector<fs::path> written;
    std::string name() const override { return docName; }
    int entryId() const override { return id; }
    void setEntryId(int value) override { id = value; }
    long long entryStamp() const override { return stamp; }
    void setEntryStamp(long long value) override { stamp = value; }
    std::string newEntryBody() override { return text; }
    bool writeTo(const fs::path& file) override {
        written.push_back(file);
        return writeFileAtomic(file, text).ok;
    }
    void markSaved() override {}
    void link(int value, std::string_view n, std::string_view t) override {
        id = value;
        docName = std::string(n);
        title = std::string(t);
    }
    void showTitle(std::string_view t) override { title = std::string(t); }
    bool open(const fs::path&) override { return true; }
    void replaceSelectionUtf8(std::string_view) override {}
};

// ---------------------------------------------------------------- backups that restore

TEST(ArchiveSafety, RepetitiveTextBacksUpRestoresAndImportsByteForByte) {
    // Each line is 78 '=' plus CRLF, 80 bytes, so the loop stops at exactly 16,000 lines or
    // 1,280,000 bytes.
    std::string body;
    while (body.size() < 1280000) body += std::string(78, '=') + "\r\n";
    ArchiveRig source;
    ASSERT_EQ(source.add("lines", "", body), 1);
    const fs::path zip = source.dir / "backup.zip";
    ASSERT_TRUE(ArchiveBackup(*source.archive, source.dir.path(), source.prompt).backup(zip));
    // The ZIP must stay under 6,400 bytes, a two-hundredth of the body, so the restore and import
    // below handle an archive packed that tightly.
    ASSERT_LT(fs::file_size(zip) * 200, body.size()) << "the fixture packs past the documents' 1:200";

    ArchiveRig target;
    // Restore asks for confirmation before it replaces the archive; Ok lets it proceed.
    target.prompt.answerConfirm(ConfirmResult::Ok);
    ArchiveBackup backup(*target.archive, target.dir.path(), target.prompt);
    // Restore puts the body back as entry 1; importEntries then adds it again as a new entry, 2,
    // and reports one imported.
    ASSERT_TRUE(backup.restore(zip)) << target.prompt.asked().back().text;
    EXPECT_EQ(contentOf(target.archive->bodyPath(1)), body);
    EXPECT_EQ(backup.importEntries(zip), 1);
    EXPECT_EQ(contentOf(target.archive->bodyPath(2)), body);
}

// The backup is read back under the given limits before it is accepted. With three rows and
// maxRows 2 the check fails, so the old file must survive and no '.qmcheck' file may be left in
// the folder.
TEST(ArchiveSafety, ABackupThatDoesNotReadBackIsNotReportedGoodAndKeepsTheOlderFile) {
    ArchiveRig rig;
    for (const char* name : {"a", "b", "c"}) rig.add(name);
    const fs::path zip = rig.dir / "backup.zip";
    ASSERT_TRUE(writeFileAtomic(zip, "an older backup"));
    ArchiveBackup backup(*rig.archive, rig.dir.path(), rig.prompt);
    // A read-back that cannot take three rows: what a restore would refuse.
    backup.setDatabaseLimits({.maxRows = 2});
    EXPECT_FALSE(backup.backup(zip));
    EXPECT_EQ(rig.prompt.asked().back().title, "\xb1\xb8\xb7\xdd\xca\xa7\xb0\xdc");  // 备份失败
    EXPECT_EQ(contentOf(zip), "an older backup");
    for (const auto& entry : fs::directory_iterator(rig.dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".qmcheck"), std::string::npos) << entry.path();

    // Empty limits restore the defaults, under which the same three rows pass and replace the
    // older file.
    backup.setDatabaseLimits({});
    EXPECT_TRUE(backup.backup(zip));
    EXPECT_NE(contentOf(zip), "an older backup");
}

// defaultBackupPath creates its folder under the data folder, since the directory is checked
// before any backup runs, and names the file with the prefix checked below.
TEST(ArchiveSafety, TheDefaultBackupFolderHasAUtf8NameAndTheDefaultBackupSucceeds) {
    ArchiveRig rig;
    rig.add("entry");
    ArchiveBackup backup(*rig.archive, rig.dir.path(), rig.prompt);
    const fs::path target = backup.defaultBackupPath();
    EXPECT_EQ(target.parent_path(), rig.dir.path() / "\xe5\xa4\x87\xe4\xbb\xbd");  // 备份 in UTF-8
    EXPECT_TRUE(fs::is_directory(target.parent_path()));
    EXPECT_TRUE(target.filename().string().starts_with("Zerva\xe5\xa4\x87\xe4\xbb\xbd_")) << target;
    EXPECT_TRUE(backup.backup(target)) << rig.prompt.asked().back().text;
    EXPECT_TRUE(fs::is_regular_file(target));
}

// ---------------------------------------------------------------- databases from outside

struct Crafted {
    const char* what;
    std::string sql;  // empty: random bytes
    // What checkArchiveDatabase and readArchiveEntries must both report for this file.
    DatabaseState state;
};

// The random-bytes case is Damaged; each other case is Foreign: a different table, a view, a
// trigger, a generated column, an expression index, an extra table or a virtual table.
std::vector<Crafted> craftedDatabases() {
    // The archive's expected table, so the trigger, index and counter cases differ from a valid
    // file by exactly one added object.
    const std::string table = test::archiveTableSql();
    return {
        {"another program's table", "CREATE TABLE ZervaBase(a,b); INSERT INTO ZervaBase VALUES(1,2);",
         DatabaseState::Foreign},
        {"a recursive view",
         R"(CREATE VIEW ZervaBase("文件名","路径","颜色","星级","标签","时间","版权","备注","ID","封面","数据1","数据2","数据3","数据4") AS
            WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r)
            SELECT n,n,n,n,n,n,n,n,n,n,n,n,n,n FROM r ORDER BY -n;)",
         DatabaseState::Foreign},
        {"a trigger", table + "CREATE TRIGGER t AFTER INSERT ON ZervaBase BEGIN SELECT 1; END;",
         DatabaseState::Foreign},
        {"a generated column",
         R"(CREATE TABLE ZervaBase("文件名","路径","颜色","星级","标签","时间","版权","备注","ID","封面","数据1","数据2","数据3","数据4",
            g AS (zeroblob(100000000)));)",
         DatabaseState::Foreign},
        {"an expression index", table + R"(CREATE INDEX s_time ON ZervaBase(length("时间")||zeroblob(1000000));)",
         DatabaseState::Foreign},
        {"a counter without its key", table + "CREATE TABLE counter(name, value);", DatabaseState::Foreign},
        {"a virtual table", "CREATE VIRTUAL TABLE ZervaBase USING fts5(a);", DatabaseState::Foreign},
        {"random bytes", "", DatabaseState::Damaged},
    };
}

// Empty sql writes 8192 deterministic noise bytes, byte i being (i*7919+13) mod 251, so 0 gives 13
// and 1 gives 151; otherwise the SQL builds a real database.
void craft(const fs::path& file, const Crafted& c) {
    if (c.sql.empty()) {
        std::string noise(8192, '\0');
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
        // The target folder may not exist yet, as in the per-test work or archive folder.
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(writeFileAtomic(file, noise));
    } else {
        test::writeDatabase(file, c.sql);
    }
}

TEST(ArchiveSafety, ForeignAndDamagedBackupsAreRefusedByRestoreAndImport) {
    for (const Crafted& c : craftedDatabases()) {
        SCOPED_TRACE(c.what);
        test::TempDir work;
        const fs::path db = work / "ZervaBase.dat";
        craft(db, c);
        // A virtual table of a module SQLite lacks cannot even be made.
        if (!fs::exists(db)) continue;
        EXPECT_EQ(checkArchiveDatabase(db), c.state);
        EXPECT_EQ(readArchiveEntries(db).state, c.state);
        const fs::path zip = work / "crafted.zip";
        // Packs the crafted database with a root.dat and one body, so only the database can be why
        // restore and import refuse it.
        test::writeZip(zip, {{"ZervaBase.dat", contentOf(db)}, {"root.dat", "1"}, {"box/[0].txt", "body"}});

        ArchiveRig rig;
        rig.add("kept", "t", "kept body");
        rig.archive->close();
        const auto before = snapshot(rig.folder());
        ArchiveBackup backup(*rig.archive, rig.dir.path(), rig.prompt);
        // Confirm is answered Ok, so the refusal must come from the database check and not from
        // the user.
        rig.prompt.answerConfirm(ConfirmResult::Ok);
        EXPECT_FALSE(backup.restore(zip));
        // A refused restore leaves the archive folder byte-identical and no '.restoring' folder
        // beside it.
        EXPECT_EQ(snapshot(rig.folder()), before);
        EXPECT_FALSE(fs::exists(rig.folder().string() + ".restoring"));
        EXPECT_EQ(backup.importEntries(zip), -1);
        EXPECT_EQ(rig.archive->count(), 1);
        // Refusal leaves the archive usable: the next add takes ID 2.
        EXPECT_EQ(rig.add("after"), 2) << "the archive still saves";
    }
}

TEST(ArchiveSafety, CapsOnRowsRowSizeAndWorkStopTheRead) {
    test::TempDir work;
    const fs::path db = work / "ZervaBase.dat";
    // Builds 300 rows with IDs 1 to 300; row 7's name becomes 3,000 'x' characters, the hex of
    // 1,500 zero bytes with '0' replaced.
    test::writeDatabase(db, std::string(test::archiveTableSql()) + R"(
        WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r WHERE n < 300)
        INSERT INTO ZervaBase SELECT 'entry', '\box\[' || n || '].txt', 0, 0, '', 0, '', '', n, x'', x'', x'', x'', x'' FROM r;
        UPDATE ZervaBase SET "文件名"=replace(hex(zeroblob(1500)), '0', 'x') WHERE ID=7;)");
    struct Case {
        const char* what;
        DatabaseLimits limits;
        DatabaseState state;
    } cases[] = {
        {"defaults", {}, DatabaseState::Good},
        {"rows", {.maxRows = 299}, DatabaseState::TooLarge},
        {"row size", {.maxRowBytes = 2000}, DatabaseState::TooLarge},
        {"work", {.maxSteps = 1000}, DatabaseState::TooLarge},
        {"just enough", {.maxRows = 300, .maxRowBytes = 3100}, DatabaseState::Good},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkArchiveDatabase(db, c.limits), c.state) << c.what;
        const ArchiveEntries read = readArchiveEntries(db, c.limits);
        EXPECT_EQ(read.state, c.state) << c.what;
        // The read is all or nothing: every cap that trips leaves the entry list empty rather than
        // partly filled.
        EXPECT_EQ(read.entries.size(), c.state == DatabaseState::Good ? 300u : 0u) << c.what;
    }
}

TEST(ArchiveSafety, ADamagedOrForeignArchiveFileIsReportedAtOnceAndLeftAsItIs) {
    for (const Crafted& c : craftedDatabases()) {
        // Only the random bytes and the other program's table are placed as the archive's own
        // database file.
        if (c.sql.empty() || c.sql.starts_with("CREATE TABLE ZervaBase(a,b)")) {
            SCOPED_TRACE(c.what);
            test::DataHome home;
            ArchiveRig rig;
            craft(rig.folder() / "ZervaBase.dat", c);
            const std::string before = contentOf(rig.folder() / "ZervaBase.dat");
            // open refuses the file and names its problem, classify finds nothing and the file's
            // bytes stay as they were.
            EXPECT_FALSE(rig.archive->open());
            EXPECT_EQ(rig.archive->openProblem(), c.state == DatabaseState::Damaged
                                                      ? TextArchive::OpenProblem::Damaged
                                                      : TextArchive::OpenProblem::Foreign);
            EXPECT_EQ(rig.archive->classify().count, 0);
            EXPECT_EQ(contentOf(rig.folder() / "ZervaBase.dat"), before);

            SettingsStore settings = SettingsStore::withDefaults();
            // The saver's clock reads the rig's `now` at each call.
            ArchiveSaver saver(*rig.archive, settings, rig.prompt, [&] { return rig.now; });
            FakeDocument doc;
            ArchiveSavePanelModel panel;
            panel.name = "new";
            // A save on the unopenable archive fails and shows openProblemText to the user,
            // leaving the file untouched.
            EXPECT_EQ(saver.save(doc, panel), ArchiveSaver::Result::Failed);
            EXPECT_TRUE(anyAsked(rig.prompt, rig.archive->openProblemText())) << rig.prompt.asked().back().text;
            EXPECT_EQ(contentOf(rig.folder() / "ZervaBase.dat"), before);
        }
    }
}

// ---------------------------------------------------------------- links

TEST(ArchiveSafety, LinksInsideTheArchiveFolderAreNeverFollowed) {
    test::DataHome home;
    ArchiveRig rig;
    // Target outside the archive folder; the test checks its text never leaks and never changes.
    const fs::path secret = rig.dir / "secret.txt";
    ASSERT_TRUE(writeFileAtomic(secret, "SECRET"));
    ASSERT_EQ(rig.add("linked"), 1);
    ASSERT_EQ(rig.add("plain", "", "plain body"), 2);
    // Body file indexes are ID minus one, so box/[0].txt is entry 1's body, now a link to the
    // secret file.
    fs::remove(rig.body(0));
    fs::create_symlink(secret, rig.body(0));
    ASSERT_TRUE(writeFileAtomic(rig.dir / "outside-tags", "x:y"));
    // tp.rl holds the tag relations; readTagRelations below must return nothing rather than read
    // the linked file.
    fs::remove(rig.folder() / "tp.rl");
    fs::create_symlink(rig.dir / "outside-tags", rig.folder() / "tp.rl");

    // Backup: neither link is in the ZIP.
    const fs::path zip = rig.dir / "backup.zip";
    ASSERT_TRUE(ArchiveBackup(*rig.archive, rig.dir.path(), rig.prompt).backup(zip));
    // Neither the secret's bytes nor an entry named tp.rl may appear in the ZIP.
    for (const test::ZipEntry& e : test::readZip(zip)) {
        EXPECT_EQ(e.bytes.find("SECRET"), std::string::npos) << e.name;
        EXPECT_NE(e.name, "tp.rl");
    }

    // Reading: no body, no size, no search hit, no relations, no request.
    std::string bytes;
    EXPECT_FALSE(rig.archive->readBody(1, bytes));
    EXPECT_TRUE(rig.archive->readBody(2, bytes));
    EXPECT_EQ(bytes, "plain body");
    // The size shown is -1 rather than the linked file's size.
    EXPECT_EQ(rig.archive->rows({1})[0].sizeText, "-1 \xd7\xd6\xbd\xda");  // -1 字节
    // Searches bodies alone, so a hit could only come from reading through the link.
    ASSERT_TRUE(rig.archive->search("SECRET", {.name = false, .tags = false, .time = false, .body = true}));
    EXPECT_TRUE(rig.archive->lastSearch().ids.empty());
    EXPECT_EQ(rig.archive->readTagRelations(), "");
    EXPECT_FALSE(ArchiveOpenRequest::forEntry(*rig.archive, 1).pending());

    // Writing: neither the simple editor nor the save goes through the link.
    EXPECT_FALSE(rig.archive->writeBody(1, "overwritten"));
    SettingsStore settings = SettingsStore::withDefaults();
    ArchiveSaver saver(*rig.archive, settings, rig.prompt, [&] { return rig.now; });
    FakeDocument doc;
    // Linking the document to entry 1 with its current stamp sends the save down the update path;
    // it fails before writeTo is called.
    doc.id = 1;
    doc.stamp = rig.archive->entryStamp(1);
    ArchiveSavePanelModel panel;
    panel.name = "linked";
    EXPECT_EQ(saver.save(doc, panel), ArchiveSaver::Result::Failed);
    EXPECT_TRUE(doc.written.empty());
    EXPECT_EQ(contentOf(secret), "SECRET");

    // Deleting removes the link, not what it points to.
    EXPECT_TRUE(rig.archive->deleteEntry(1));
    // symlink_status checks the link itself, so this proves the link is gone while its target
    // remains.
    EXPECT_FALSE(fs::exists(fs::symlink_status(rig.body(0))));
    EXPECT_EQ(contentOf(secret), "SECRET");

    // box/ itself a link: bodies behind it are neither read, written, added
    // to nor deleted.
    const fs::path elsewhere = rig.dir / "elsewhere";
    // Moves box/ out and replaces it with a link to its new place, so every body path now passes
    // through a link.
    fs::rename(rig.folder() / "box", elsewhere);
    fs::create_symlink(elsewhere, rig.folder() / "box");
    EXPECT_FALSE(rig.archive->readBody(2, bytes));
    EXPECT_FALSE(rig.archive->writeBody(2, "overwritten"));
    // With box/ a link, an add fails and returns -1.
    EXPECT_EQ(rig.add("third"), -1);
    // Deleting the row still succeeds, but the body behind the link stays, the only file left in
    // that folder.
    EXPECT_TRUE(rig.archive->deleteEntry(2));
    EXPECT_EQ(contentOf(elsewhere / "[1].txt"), "plain body");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------- a save never overwrites another entry

TEST(ArchiveSafety, AfterARestoreTheSaveOfAnOlderDocumentAsksBeforeItTouchesTheEntryOfItsNumber) {
    test::DataHome home;
    ArchiveRig rig;
    SettingsStore settings = SettingsStore::withDefaults();
    ArchiveSaver saver(*rig.archive, settings, rig.prompt, [&] { return rig.now; });
    ArchiveSavePanelModel panel;
    for (const char* name : {"A", "B"}) {
        FakeDocument d;
        panel.name = name;
        ASSERT_EQ(saver.save(d, panel), ArchiveSaver::Result::Added);
    }
    const fs::path zip = rig.dir / "backup.zip";
    ArchiveBackup backup(*rig.archive, rig.dir.path(), rig.prompt);
    ASSERT_TRUE(backup.backup(zip));
    FakeDocument c;
    panel.name = "C";
    ASSERT_EQ(saver.save(c, panel), ArchiveSaver::Result::Added);
    ASSERT_EQ(c.id, 3);

    rig.prompt.answerConfirm(ConfirmResult::Ok);
    ASSERT_TRUE(backup.restore(zip));
    ASSERT_EQ(rig.archive->addEntry("important note", 1, 0, "important", "", rig.now), 3);

    c.text = "C text edited";
    panel.name = "C";
    // Baseline for counting prompts: the Cancel save must ask exactly once, with OkCancel.
    const size_t asked = rig.prompt.asked().size();
    rig.prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_EQ(saver.save(c, panel), ArchiveSaver::Result::Cancelled);
    ASSERT_EQ(rig.prompt.asked().size(), asked + 1);
    EXPECT_EQ(rig.prompt.asked().back().layout, ConfirmLayout::OkCancel);
    // Cancel leaves entry 3's body and name as they were.
    EXPECT_EQ(contentOf(rig.archive->bodyPath(3)), "important");
    EXPECT_EQ(rig.archive->entry(3)->name, "important note");

    rig.prompt.answerConfirm(ConfirmResult::Ok);
    // After Ok the document becomes a new entry, 4, and entry 3 is unchanged.
    EXPECT_EQ(saver.save(c, panel), ArchiveSaver::Result::Added);
    EXPECT_EQ(c.id, 4);
    EXPECT_EQ(contentOf(rig.archive->bodyPath(3)), "important");
    EXPECT_EQ(contentOf(rig.archive->bodyPath(4)), "C text edited");
    // Now linked to its own entry: the next save asks nothing.
    EXPECT_EQ(saver.save(c, panel), ArchiveSaver::Result::Updated);
    EXPECT_EQ(rig.prompt.asked().size(), asked + 2);
}

// Opening entry 3 links the document to it. Switching to a second, empty library then leaves the
// panel showing the entry's name, and saving there asks one confirmation and adds the document as
// that library's first entry.
TEST(ArchiveSafety, AfterSwitchingToAnEmptyLibraryThePanelKeepsTheNameAndTheSaveAsksTheLibraryQuestion) {
    test::DataHome home;
    ArchiveRig rig;
    for (const char* name : {"one", "two", "three"}) rig.add(name);
    FakeDocument doc;
    const SettingsStore readOnly = SettingsStore::withDefaults();
    ArchiveOpenRequest request = ArchiveOpenRequest::forEntry(*rig.archive, 3);
    ASSERT_TRUE(takeOpenRequest(request, false, doc, readOnly));
    ArchiveSavePanelModel panel;  // emptied when the entry was opened

    const fs::path other = rig.dir / "other";
    fs::create_directories(other);
    // Points library 1 at the folder `other`, which selectLibrary(1) then uses; the later body
    // check there shows this.
    rig.habits.write("ZERVA",
                     "\xcd\xe2\xb2\xbf\xbf\xe2"
                     "1",
                     other.string());  // 外部库1
    rig.archive->selectLibrary(1);
    panel.fillOnShow(*rig.archive, doc);
    EXPECT_EQ(panel.name, "three");

    SettingsStore settings = SettingsStore::withDefaults();
    ArchiveSaver saver(*rig.archive, settings, rig.prompt, [&] { return rig.now; });
    rig.prompt.answerConfirm(ConfirmResult::Ok);
    EXPECT_EQ(saver.save(doc, panel), ArchiveSaver::Result::Added);
    // Exactly one prompt is asked, a Confirm, and no other question.
    ASSERT_EQ(rig.prompt.asked().size(), 1u);
    EXPECT_EQ(rig.prompt.asked()[0].kind, ScriptedPrompt::Kind::Confirm);
    EXPECT_EQ(rig.archive->readField(1, kName), "three");
    // The new library numbers from ID 1, so its body is box/[0].txt in the other folder.
    EXPECT_EQ(contentOf(other / "box" / "[0].txt"), "document text");
}

// ---------------------------------------------------------------- leftovers of a restore

TEST(ArchiveSafety, LeftoversBesideTheFolderGoOnlyOnceTheArchiveInPlaceOpens) {
    ArchiveRig rig;
    rig.add("mine");
    rig.archive->close();
    const RestorePaths p(rig.folder());

    // A restore killed while extracting: the partial copy goes at the next start.
    fs::create_directories(p.fresh / "box");
    ASSERT_TRUE(writeFileAtomic(p.fresh / "box" / "[0].txt", "partial"));
    rig.archive = rig.fresh();
    rig.archive->recoverAtStart();
    EXPECT_FALSE(fs::exists(p.fresh));
    EXPECT_EQ(rig.archive->classify().count, 1);

    // The archive in place does not open: nothing beside it is touched.
    rig.archive->close();
    const std::string good = contentOf(rig.folder() / "ZervaBase.dat");
    // Overwriting the database with 4,096 'x' bytes makes the archive in place unopenable, so
    // recovery must leave both folders beside it alone.
    ASSERT_TRUE(writeFileAtomic(rig.folder() / "ZervaBase.dat", std::string(4096, 'x')));
    fs::create_directories(p.fresh);
    fs::create_directories(p.old);
    recoverInterruptedRestore(rig.folder());
    EXPECT_TRUE(fs::exists(p.fresh));
    EXPECT_TRUE(fs::exists(p.old));

    // With the marker, a swapped-in folder that does not open goes back
    // beside the one set aside, which opens, and is kept.
    fs::remove_all(p.fresh);
    fs::remove_all(p.old);
    fs::create_directories(p.old / "box");
    ASSERT_TRUE(writeFileAtomic(p.old / "ZervaBase.dat", good));
    ASSERT_TRUE(writeFileAtomic(p.marker, "restore"));
    recoverInterruptedRestore(rig.folder());
    EXPECT_FALSE(fs::exists(p.old));
    EXPECT_TRUE(fs::exists(p.fresh / "ZervaBase.dat"));
    EXPECT_FALSE(fs::exists(p.marker));
    EXPECT_EQ(checkArchiveDatabase(rig.folder() / "ZervaBase.dat"), DatabaseState::Good);

    // A restore held by another program: nothing is done meanwhile.
    {
        RestoreLock held(p.lock);
        ASSERT_TRUE(held.held());
        EXPECT_FALSE(RestoreLock(p.lock).held());
        recoverInterruptedRestore(rig.folder());
        EXPECT_TRUE(fs::exists(p.fresh));
    }
    recoverInterruptedRestore(rig.folder());
    EXPECT_FALSE(fs::exists(p.fresh));
}

// ---------------------------------------------------------------- shared file systems

TEST(ArchiveSafety, NetworkAndFuseFileSystemsAreToldFromLocalOnes) {
    // Each type is a statfs file-system word; the signed case passes the same word sign-extended
    // to a negative value and must still be judged shared.
    struct Case {
        const char* name;
        std::int64_t type;
        bool shared;
    } cases[] = {
        {"nfs", 0x6969, true},          {"smb", 0x517B, true},
        {"cifs", 0xFF534D42, true},     {"cifs as a signed word", static_cast<std::int32_t>(0xFF534D42), true},
        {"smb2", 0xFE534D42, true},     {"fuse (sshfs)", 0x65735546, true},
        {"9p", 0x01021997, true},       {"ceph", 0x00C36400, true},
        {"ext4", 0xEF53, false},        {"tmpfs", 0x01021994, false},
        {"btrfs", 0x9123683E, false},   {"xfs", 0x58465342, false},
        {"overlay", 0x794C7630, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSharedFileSystemType(c.type), c.shared) << c.name;
}

// A local archive uses WAL. With the shared-file-system test forced true, the archive asks it once
// about its folder, uses the rollback journal, leaves no '-wal' file, and a fresh object reads the
// entry back.
TEST(ArchiveSafety, OnASharedFileSystemTheArchiveUsesTheRollbackJournal) {
    ArchiveRig rig;
    // The local half needs a local folder; on a shared one it cannot show WAL.
    if (onSharedFileSystem(rig.folder())) GTEST_SKIP() << "the temporary folder is itself on a shared file system";
    ASSERT_TRUE(rig.archive->open());
    EXPECT_EQ(rig.archive->journalMode(), "wal");
    rig.archive->close();

    ArchiveRig shared;
    std::vector<fs::path> asked;
    // Records each folder asked about and reports every one as shared.
    shared.archive->setSharedFileSystemTest([&](const fs::path& folder) {
        asked.push_back(folder);
        return true;
    });
    ASSERT_EQ(shared.add("on the network"), 1);
    EXPECT_EQ(shared.archive->journalMode(), "delete");
    EXPECT_EQ(asked, (std::vector<fs::path>{shared.folder()}));
    EXPECT_FALSE(fs::exists(shared.folder() / "ZervaBase.dat-wal"));
    shared.archive->close();
    EXPECT_EQ(shared.fresh()->readField(1, kName), "on the network");
}

// Uses the first FUSE mount that statfs accepts. A path that does not exist beneath it must still
// be judged by that mount, so the check does not need the path to exist. Without such a mount the
// test is skipped.
TEST(ArchiveSafety, AFuseMountIsSeenAsShared) {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, point, type;
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        // The first three fields of a mounts line are device, mount point and type; the rest are
        // ignored.
        fields >> device >> point >> type;
        struct statfs st {};
        if ((type == "fuse" || type.starts_with("fuse.")) && ::statfs(point.c_str(), &st) == 0) {
            EXPECT_TRUE(onSharedFileSystem(point)) << point;
            EXPECT_TRUE(onSharedFileSystem(fs::path(point) / "no-such-folder" / "Zerva")) << point;
            return;
        }
    }
    GTEST_SKIP() << "no FUSE mount on this machine";
}

}  // namespace
}  // namespace qm
