/*
 * Tests backup, restore and import of an archive through ArchiveBackup, each run in ArchiveRig
 * installations inside temporary folders. The BackedUp fixture fills a source archive with three
 * entries, a favourites folder and tag relations, then writes a zip. The tests restore that zip
 * into a second rig, import it, or feed damaged copies of it. A restore replaces the target only
 * after a confirm answer of Ok. A failed, cancelled or stopped restore must leave every file of
 * the target folder byte for byte as before. ProgressLog records every progress call and can
 * answer false from a chosen call on, to stop an operation part way.
 */
#include <gtest/gtest.h>

#include <map>

#include "archive/ArchiveBackup.h"
#include "archive/TextArchive.h"
#include "base/FileIO.h"
#include "support/ArchiveRig.h"
#include "support/FileContent.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ArchiveRig;
using test::contentOf;

// Every file below a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Keys are paths relative to the folder, so snapshots of one folder taken at different times
    // compare equal when the files match. Only regular files are recorded, so an empty directory
    // left behind would not show.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = contentOf(entry.path());
    return files;
}

// Three entries, a favourites folder and tag relations, backed up.
struct BackedUp {
    ArchiveRig rig;
    // Declared after rig so that rig.dir exists when this initialiser runs; members initialise in
    // declaration order.
    fs::path zip = rig.dir / "backup.zip";
    BackedUp() {
        // Arguments are name, colour, stars, body, tags and time. The entries get IDs 1, 2 and 3
        // in this order, and the shorter time lists leave the remaining fields zero.
        rig.archive->addEntry("one", 1, 2, "body one", "a|b", {2024, 1, 2, 3, 4, 5});
        rig.archive->addEntry("two", 0, 0, "body two", "", {2024, 2, 3});
        rig.archive->addEntry("three", 3, 9, "body three", "c", {2023, 12, 31, 23, 59, 59});
        EXPECT_TRUE(rig.archive->newFolder("fav"));
        // Members are given out of ID order, so the restore check below proves that the folder's
        // order survives.
        EXPECT_TRUE(rig.archive->addMembers("fav", {3, 1}));
        EXPECT_TRUE(rig.archive->writeTagRelations("a:b|c"));
        ArchiveBackup backup(*rig.archive, rig.dir.path(), rig.prompt);
        // EXPECT rather than ASSERT, because a constructor cannot return early the way a test body
        // can.
        EXPECT_TRUE(backup.backup(zip));
    }
};

TEST(ArchiveBackup, BackupRestoredIntoAnotherInstallationGivesTheSameArchive) {
    BackedUp source;
    // A backup reports through exactly one message: a fixed prefix, the zip path and CRLF, with
    // the zip's size in thousands-separated form somewhere after.
    ASSERT_EQ(source.rig.prompt.asked().size(), 1u);
    const std::string& told = source.rig.prompt.asked()[0].text;
    EXPECT_TRUE(told.starts_with("\xd2\xd1\xb1\xb8\xb7\xdd\xb5\xbd\xa3\xba" + source.zip.string() + "\r\n")) << told;
    EXPECT_NE(told.find(ArchiveBackup::withThousands(static_cast<long long>(fs::file_size(source.zip)))),
              std::string::npos);
    EXPECT_FALSE(fs::exists(source.rig.dir / "temp_zip"));

    ArchiveRig target;
    // The target starts with an entry of its own, so a passing restore shows that the archive was
    // replaced, not merged. The Ok answer is queued before restore asks for it.
    target.add("to be replaced");
    target.prompt.answerConfirm(ConfirmResult::Ok);
    ArchiveBackup restore(*target.archive, target.dir.path(), target.prompt);
    ASSERT_TRUE(restore.restore(source.zip));

    const ArchiveClassification restored = target.archive->classify();
    EXPECT_EQ(restored.count, 3);
    EXPECT_EQ(restored.favourites, (std::vector<FavouriteFolder>{{"fav", {3, 1}, 0, 0}}));
    EXPECT_EQ(target.archive->readTagRelations(), "a:b|c");
    for (int id = 1; id <= 3; ++id) {
        std::optional<ArchiveEntry> a = source.rig.archive->entry(id), b = target.archive->entry(id);
        ASSERT_TRUE(a && b) << id;
        EXPECT_EQ(std::tie(a->name, a->path, a->colour, a->stars, a->tags),
                  std::tie(b->name, b->path, b->colour, b->stars, b->tags));
        EXPECT_EQ(a->time, b->time);
        EXPECT_EQ(contentOf(target.archive->bodyPath(id)), contentOf(source.rig.archive->bodyPath(id)));
    }
    // The restored ID counter continues after the backup's three entries, so the target's own
    // earlier entry leaves no trace in numbering.
    EXPECT_EQ(target.add("next"), 4);
    // The restore works through sibling folders with these suffixes; neither may remain after
    // success.
    EXPECT_FALSE(fs::exists(target.folder().string() + ".replaced"));
    EXPECT_FALSE(fs::exists(target.folder().string() + ".restoring"));
}

TEST(ArchiveBackup, ImportAddsTheEntriesWithNewIdsInTableOrder) {
    BackedUp source;
    ArchiveRig target;
    fs::create_directories(target.folder());
    // Seeding root.dat with 5 makes the imported entries take IDs 6, 7 and 8, with bodies at
    // body(5) to body(7), as checked below.
    ASSERT_TRUE(writeFileAtomic(target.folder() / "root.dat", "5"));
    ArchiveBackup backup(*target.archive, target.dir.path(), target.prompt);
    EXPECT_EQ(backup.importEntries(source.zip), 3);
    const char* names[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        // The field is read by its stored field name; names must follow the source table's order
        // one, two, three.
        EXPECT_EQ(target.archive->readField(6 + i, "\xce\xc4\xbc\xfe\xc3\xfb"), names[i]);
        EXPECT_EQ(target.archive->bodyPath(6 + i), target.body(5 + i));
        EXPECT_EQ(contentOf(target.body(5 + i)), std::string("body ") + names[i]);
    }
    EXPECT_EQ(target.archive->entry(6)->time, (ArchiveTime{2024, 1, 2, 3, 4, 5}));
    EXPECT_EQ(target.archive->entry(8)->stars, 9);
    EXPECT_TRUE(target.archive->classify().favourites.empty()) << "favourites are not imported";
    EXPECT_FALSE(fs::exists(target.dir / "temp"));
}

TEST(ArchiveBackup, RestoreThatCannotExtractOrIsCancelledLeavesTheArchiveAsItWas) {
    BackedUp source;
    std::string zip = contentOf(source.zip);
    const fs::path truncated = source.rig.dir / "truncated.zip";
    // Half of a real backup's bytes gives a file that starts like a zip but cannot be extracted.
    ASSERT_TRUE(writeFileAtomic(truncated, std::string_view(zip).substr(0, zip.size() / 2)));
    const fs::path notZip = source.rig.dir / "plain.zip";
    ASSERT_TRUE(writeFileAtomic(notZip, "not a zip"));

    ArchiveRig target;
    target.add("kept", "t", "kept body");
    ASSERT_TRUE(target.archive->newFolder("mine"));
    target.archive->close();
    const auto before = snapshot(target.folder());
    ArchiveBackup backup(*target.archive, target.dir.path(), target.prompt);

    for (const fs::path& bad : {truncated, notZip}) {
        target.prompt.answerConfirm(ConfirmResult::Ok);
        // Ok is answered each time, so the failure comes from extraction itself and not from the
        // confirmation.
        EXPECT_FALSE(backup.restore(bad));
        EXPECT_EQ(snapshot(target.folder()), before) << bad;
        EXPECT_FALSE(fs::exists(target.folder().string() + ".restoring"));
    }
    target.prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_FALSE(backup.restore(source.zip));
    EXPECT_EQ(snapshot(target.folder()), before);
    EXPECT_EQ(target.prompt.asked().back().text, "\xc4\xe3\xb7\xc5\xc6\xfa\xc1\xcb\xb2\xd9\xd7\xf7");  // 你放弃了操作

    // Import signals a damaged zip with -1 instead of a count, and adds nothing, so the count
    // stays 1.
    EXPECT_EQ(backup.importEntries(notZip), -1);
    EXPECT_EQ(backup.importEntries(truncated), -1);
    EXPECT_EQ(target.archive->count(), 1);
}

// Every call of a progress callback; answers false from call `stopAt` on.
struct ProgressLog {
    std::vector<std::pair<long long, long long>> calls;
    // SIZE_MAX means never stop. With stopAt = n the first n calls answer true and call n + 1
    // answers false; stopAt = 0 stops at the first call.
    size_t stopAt = SIZE_MAX;
    BackupProgress callback() {
        // The lambda captures this, so the log must stay in place for as long as the callback can
        // be called.
        return [this](long long done, long long total) {
            calls.emplace_back(done, total);
            return calls.size() <= stopAt;
        };
    }
    // Done never falls, the total never changes, and the last call is the total.
    void expectRisesTo(long long total) const {
        ASSERT_FALSE(calls.empty());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].second, total) << i;
            // Compares each done value with the previous one; the first must be at least zero.
            EXPECT_GE(calls[i].first, i ? calls[i - 1].first : 0) << i;
        }
        EXPECT_EQ(calls.back().first, total);
    }
};

TEST(ArchiveBackup, ProgressRisesToTheTotalInEveryOperation) {
    ArchiveRig source;
    for (const char* name : {"one", "two", "three"}) source.add(name, "t", std::string("body ") + name);
    ASSERT_TRUE(source.archive->newFolder("fav"));
    source.archive->close();
    // The backup packs every file of the archive folder.
    const auto files = static_cast<long long>(snapshot(source.folder()).size());
    const fs::path zip = source.dir / "backup.zip";

    ProgressLog backedUp;
    ASSERT_TRUE(ArchiveBackup(*source.archive, source.dir.path(), source.prompt).backup(zip, backedUp.callback()));
    backedUp.expectRisesTo(files);

    ArchiveRig target;
    target.add("replaced");
    target.prompt.answerConfirm(ConfirmResult::Ok);
    ProgressLog restored;
    ASSERT_TRUE(ArchiveBackup(*target.archive, target.dir.path(), target.prompt).restore(zip, restored.callback()));
    restored.expectRisesTo(files);

    ProgressLog imported;
    imported.stopAt = 0;  // asking to stop an import changes nothing
    EXPECT_EQ(ArchiveBackup(*target.archive, target.dir.path(), target.prompt).importEntries(zip, imported.callback()),
              3);
    imported.expectRisesTo(3);
    // Three entries from the restore plus three imported gives six.
    EXPECT_EQ(target.archive->count(), 6);
}

TEST(ArchiveBackup, StoppedBackupLeavesNoFileAndStoppedRestoreLeavesTheArchiveByteForByte) {
    BackedUp source;
    const std::string abandoned = "\xc4\xe3\xb7\xc5\xc6\xfa\xc1\xcb\xb2\xd9\xd7\xf7";  // 你放弃了操作

    ProgressLog stoppedBackup;
    // Calls 1 and 2 answer true and call 3 answers false, hence the three calls expected below.
    stoppedBackup.stopAt = 2;
    const fs::path partial = source.rig.dir / "partial.zip";
    EXPECT_FALSE(ArchiveBackup(*source.rig.archive, source.rig.dir.path(), source.rig.prompt)
                     .backup(partial, stoppedBackup.callback()));
    EXPECT_EQ(stoppedBackup.calls.size(), 3u);
    EXPECT_FALSE(fs::exists(partial));
    // No file in the rig's folder may carry the zip's name, not even as part of a longer temporary
    // name.
    for (const auto& entry : fs::directory_iterator(source.rig.dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("partial.zip"), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(source.rig.dir / "temp_zip"));
    EXPECT_EQ(source.rig.prompt.asked().back().text, abandoned);

    ArchiveRig target;
    target.add("kept", "t", "kept body");
    ASSERT_TRUE(target.archive->newFolder("mine"));
    target.archive->close();
    const auto before = snapshot(target.folder());
    ArchiveBackup backup(*target.archive, target.dir.path(), target.prompt);
    // A stop at every call a restore makes, the one at the total included:
    // all of them come before the folders are swapped.
    ProgressLog full;
    size_t calls = 0;
    {
        // A throwaway rig counts how many progress calls a complete restore of this zip makes.
        ArchiveRig probe;
        probe.prompt.answerConfirm(ConfirmResult::Ok);
        ASSERT_TRUE(ArchiveBackup(*probe.archive, probe.dir.path(), probe.prompt).restore(source.zip, full.callback()));
        calls = full.calls.size();
    }
    ASSERT_GE(calls, 2u);
    // Stop at call stopAt + 1 for every possible call, the final call at the total included, and
    // check the target each time.
    for (size_t stopAt = 0; stopAt < calls; ++stopAt) {
        ProgressLog log;
        log.stopAt = stopAt;
        target.prompt.answerConfirm(ConfirmResult::Ok);
        EXPECT_FALSE(backup.restore(source.zip, log.callback())) << stopAt;
        EXPECT_EQ(log.calls.size(), stopAt + 1);
        EXPECT_EQ(snapshot(target.folder()), before) << stopAt;
        EXPECT_FALSE(fs::exists(target.folder().string() + ".restoring")) << stopAt;
        EXPECT_EQ(target.prompt.asked().back().text, abandoned);
    }
    EXPECT_EQ(target.archive->count(), 1);
}

TEST(ArchiveBackup, ThousandsSeparators) {
    struct Case {
        long long value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-12345, "-12,345"}};
    // Groups of three digits run from the right, and a minus sign stays in front of the first
    // group: -12345 becomes "-12,345".
    for (const Case& c : cases) EXPECT_EQ(ArchiveBackup::withThousands(c.value), c.text);
}

}  // namespace
}  // namespace qm
