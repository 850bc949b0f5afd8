// The live backup file and its restore at start, over the real editor
// widget with the document's bookkeeping; and the schedule that decides
// when a change is written.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "backup/LiveBackup.h"
#include "backup/LiveBackupSchedule.h"
#include "backup/LiveBackupWriter.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "document/DocumentBookkeeping.h"
#include "editor/EditorTimeTree.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionRig.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Returns the nine permission bits of a file, or 07777 when stat fails. That value never equals
// 0600, so a missing file fails every mode check.
unsigned permissionsOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

// Snapshot mode, live backup and restore at start are all on, and each test begins with a new
// document. The editor, session, settings, timeTree, prompt, dialogs and home used below come from
// SessionRig.
class LiveBackupTest : public ::testing::Test, protected test::SessionRig {
protected:
    LiveBackupTest() {
        settings.setFlag(SettingKey::SavePointMode, false);
        settings.setFlag(SettingKey::LiveBackup, true);
        settings.setFlag(SettingKey::RestoreBackupAtStart, true);
        EXPECT_TRUE(session.newDocument());
    }

    // Reads the backup at its default path. A failed read is reported and yields an empty string.
    std::string backupBytes() {
        std::string bytes;
        EXPECT_TRUE(readFile(LiveBackup::defaultPath(), bytes));
        return bytes;
    }
};

// write prefixes the UTF-8 byte-order mark to the text exactly as given and leaves the file at
// mode 0600. Once the setting is off, write returns false and the earlier file stays as it was.
TEST_F(LiveBackupTest, WritesTheUtf8TextBehindAMarkOnlyWhileEnabled) {
    LiveBackup backup{settings};
    EXPECT_EQ(backup.file(), DataRoot::userData() / "Live_backup_实时备份.txt");
    ASSERT_TRUE(backup.write("青篁\r\n笺😀"));
    EXPECT_EQ(backupBytes(), "\xEF\xBB\xBF青篁\r\n笺😀") << "the widget's bytes, characters outside GBK included";
    EXPECT_EQ(permissionsOf(backup.file()), 0600u) << "the user's text is the user's alone";

    settings.setFlag(SettingKey::LiveBackup, false);
    EXPECT_FALSE(backup.write("other"));
    EXPECT_EQ(backupBytes(), "\xEF\xBB\xBF青篁\r\n笺😀");
}

// UTF-8, UTF-16 LE and UTF-16 BE marks, or no mark at all, are each stripped. The bytes after the
// mark are kept as they are, not converted. The restored text must count as unsaved, be recorded
// as a time-tree snapshot, and leave nothing to undo.
TEST_F(LiveBackupTest, RestoreRemovesAMarkOfAnyKindAndKeepsTheBytes) {
    const std::string marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", ""};
    int round = 0;
    for (const std::string& mark : marks) {
        SCOPED_TRACE(testing::PrintToString(mark));
        // The round number makes each round's text different, so text left over from an earlier
        // round cannot pass.
        const std::string text = "恢复的文字\r\nline " + std::to_string(++round);
        editor.replaceTextWithoutBookkeeping({}, UndoMode::Reset);
        ASSERT_TRUE(writeFileAtomic(LiveBackup::defaultPath(), mark + text));
        const int snapshots = timeTree.position();
        // The document is marked saved first, so the check below shows that the restore itself
        // makes it unsaved.
        session.markSaved();

        ASSERT_TRUE(LiveBackup::restoreAtStart(editor, session, settings));
        EXPECT_EQ(editorText(), text);
        EXPECT_FALSE(session.saved()) << "the rescued text is saved nowhere else";
        EXPECT_NE(timeTree.position(), snapshots) << "the bookkeeping recorded a snapshot";
        EXPECT_TRUE(timeTree.slot(timeTree.position()).text.equals(text));
        EXPECT_FALSE(editor.canUndo()) << "nothing before the restored text to undo to";
    }
}

// This runs in both modes. The restored text shows the Modified icon and stays unsaved after
// typing. New with Cancel keeps it, and a save through the dialog makes it saved. A second restore
// is then dropped by answering No to New.
TEST_F(LiveBackupTest, ARestoredTextStaysUnsavedUntilSavedOrDiscardedInBothModes) {
    for (const bool savePointMode : {false, true}) {
        SCOPED_TRACE(savePointMode ? "save-point mode" : "snapshot mode");
        settings.setFlag(SettingKey::SavePointMode, savePointMode);
        editor.replaceTextWithoutBookkeeping({}, UndoMode::Reset);
        ASSERT_TRUE(session.newDocument());
        ASSERT_TRUE(writeFileAtomic(LiveBackup::defaultPath(), "\xEF\xBB\xBF救回的文字"));
        ASSERT_TRUE(LiveBackup::restoreAtStart(editor, session, settings));
        EXPECT_FALSE(session.saved());
        EXPECT_EQ(session.icon(), DocumentIcon::Modified);

        // Typing on (and so moving the save point) leaves it unsaved.
        editor.setCaretPos(editor.textLength());
        editor.replaceSelectionUtf8("!");
        EXPECT_FALSE(session.saved());

        // 新建 asks; cancelled, the text stays.
        prompt.answerConfirm(ConfirmResult::Cancel);
        EXPECT_FALSE(session.newDocument());
        ASSERT_FALSE(prompt.asked().empty());
        EXPECT_EQ(prompt.asked().back().title, ansiLiteral("新建确认"));
        EXPECT_EQ(editorText(), "救回的文字!");

        // Saved, it is an ordinary saved document.
        dialogs.answer(home / (savePointMode ? "b.txt" : "a.txt"));
        ASSERT_TRUE(session.save());
        EXPECT_TRUE(session.saved());

        // Discarding with "否" is the user's choice.
        ASSERT_TRUE(writeFileAtomic(LiveBackup::defaultPath(), "\xEF\xBB\xBF再次救回"));
        ASSERT_TRUE(session.newDocument());
        ASSERT_TRUE(LiveBackup::restoreAtStart(editor, session, settings));
        prompt.answerConfirm(ConfirmResult::No);
        EXPECT_TRUE(session.newDocument());
        EXPECT_EQ(editorText(), "");
    }
}

// In each of these cases restoreAtStart returns false and leaves both the editor text and the
// time-tree position unchanged. A backup holding only the mark counts as empty.
TEST_F(LiveBackupTest, NothingIsRestoredWhenOffTheEditorHasTextOrTheBackupIsEmptyOrMissing) {
    struct Case {
        const char* what;
        bool restoreSetting;
        const char* editorText;
        std::optional<std::string> backup;
    };
    const Case cases[] = {
        {"setting off", false, "",
         std::string("\xEF\xBB\xBF"
                     "kept")},
        {"editor not empty", true, "typed",
         std::string("\xEF\xBB\xBF"
                     "kept")},
        {"backup holds only a mark", true, "", std::string("\xEF\xBB\xBF")},
        {"backup empty", true, "", std::string()},
        {"no backup", true, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.setFlag(SettingKey::RestoreBackupAtStart, c.restoreSetting);
        editor.replaceTextWithoutBookkeeping(c.editorText, UndoMode::Reset);
        std::error_code ec;
        // Removing with an error_code means a backup already missing from an earlier case raises
        // no exception.
        fs::remove(LiveBackup::defaultPath(), ec);
        if (c.backup) {
            ASSERT_TRUE(writeFileAtomic(LiveBackup::defaultPath(), *c.backup));
        }
        const int snapshots = timeTree.position();

        EXPECT_FALSE(LiveBackup::restoreAtStart(editor, session, settings));
        EXPECT_EQ(editorText(), c.editorText);
        EXPECT_EQ(timeTree.position(), snapshots);
    }
}

TEST(LiveBackupKeep, TheRestoredTextIsKeptAsADatedFileNeverOverAnother) {
    test::TempDir dir;
    const fs::path backup = dir / "backup.txt";
    ASSERT_TRUE(writeFileAtomic(backup, "\xEF\xBB\xBF恢复的文字"));
    // TZ is forced to UTC and applied with tzset, so the local-time stamp in the name does not
    // depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t now = 1797208200;  // 2026-12-14 00:30:00 UTC
    const auto first = LiveBackup::keepDatedCopy(backup, dir.path(), now);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filename(), "实时备份_恢复_20261214-003000.txt");
    EXPECT_EQ(permissionsOf(*first), 0600u);
    EXPECT_EQ(test::contentOf(*first), "\xEF\xBB\xBF恢复的文字");
    // A second keep in the same second gets a -2 suffix. The first dated file is not overwritten.
    const auto second = LiveBackup::keepDatedCopy(backup, dir.path(), now);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->filename(), "实时备份_恢复_20261214-003000-2.txt");
    EXPECT_EQ(test::contentOf(*first), "\xEF\xBB\xBF恢复的文字");

    ASSERT_TRUE(writeFileAtomic(backup, "\xEF\xBB\xBF"));
    // Each of these returns empty: a backup holding only the mark, a missing backup, and a missing
    // target folder.
    EXPECT_FALSE(LiveBackup::keepDatedCopy(backup, dir.path(), now)) << "an empty backup has nothing to keep";
    EXPECT_FALSE(LiveBackup::keepDatedCopy(dir / "missing", dir.path(), now));
    EXPECT_FALSE(LiveBackup::keepDatedCopy(backup, dir / "no" / "folder", now + 1));
}

// Fifty quick submissions may be merged. After drain, the file holds the last one, and the write
// count can be anywhere from 1 to 50. The writer's destructor must also write what was submitted
// just before it.
TEST(LiveBackupWriter, TheNewestContentWinsAndNothingHandedOverIsLost) {
    test::TempDir dir;
    const fs::path file = dir / "backup.txt";
    {
        LiveBackupWriter writer{file};
        for (int i = 1; i <= 50; ++i) writer.submit("text " + std::to_string(i));
        writer.drain();
        std::string bytes;
        ASSERT_TRUE(readFile(file, bytes));
        EXPECT_EQ(bytes, "\xEF\xBB\xBFtext 50");
        EXPECT_GE(writer.writes(), 1u);
        EXPECT_LE(writer.writes(), 50u);

        // This is not drained. It is checked only after the writer goes out of scope.
        writer.submit("at the end");
    }
    std::string bytes;
    ASSERT_TRUE(readFile(file, bytes));
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBF"
              "at the end")
        << "the writer's end waits for what was handed over";
    EXPECT_EQ(permissionsOf(file), 0600u);
}

// changed returns the due time. For small texts that is the change time plus 150 ms, capped 500 ms
// after the first pending change, so at 360 the 510 becomes 500. Large texts wait 1500 ms with a
// cap of 10000: at 9000 the 10500 becomes 10000.
TEST(LiveBackupSchedule, ChangesCloseTogetherShareOneWriteThatFallsDueWhenQuietOrAtTheLatest) {
    using S = LiveBackupSchedule;
    struct Step {
        std::int64_t at;
        std::size_t bytes;
        std::int64_t due;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::size_t small = 1000;
    const std::size_t large = S::kLargeText;
    const Case cases[] = {
        {"one change", {{0, small, S::kSmallQuietMs}}},
        {"typing moves the write on while quiet time is left", {{0, small, 150}, {100, small, 250}, {200, small, 350}}},
        {"continuous typing is written at the latest",
         {{0, small, 150}, {120, small, 270}, {240, small, 390}, {360, small, 500}, {480, small, 500}}},
        {"a large text waits for a longer pause", {{0, large, S::kLargeQuietMs}, {1000, large, 2500}}},
        {"a large text typed into without pause", {{0, large, 1500}, {9000, large, 10000}, {9900, large + 5, 10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveBackupSchedule schedule;
        EXPECT_FALSE(schedule.pending());
        // Every change returns the due time it sets.
        for (const Step& s : c.steps) EXPECT_EQ(schedule.changed(s.at, s.bytes), s.due) << "at " << s.at;
        EXPECT_TRUE(schedule.pending());
    }
}

// Changes at 0 and 400 would fall due at 550, but the cap makes it 500. Once written() is called,
// nothing is pending. A change at 2000 is then due at 2150, with the cap counted from that new
// change.
TEST(LiveBackupSchedule, AWriteStartsTheNextWaitAfresh) {
    LiveBackupSchedule schedule;
    schedule.changed(0, 10);
    schedule.changed(400, 10);
    EXPECT_EQ(schedule.dueAt(), 500);
    schedule.written();
    EXPECT_FALSE(schedule.pending());
    EXPECT_EQ(schedule.changed(2000, 10), 2150) << "not bound by the first change before the write";
}

}  // namespace
}  // namespace qm
