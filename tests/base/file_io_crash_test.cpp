// Writes killed at the points where a crash hurts most, in a child process
// stopped with SIGKILL from a stage hook of the writer, and what the next
// write or the start-up sweep makes of the leftovers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <functional>

#include "base/FileIO.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A failed read records a non-fatal failure naming the path and returns whatever bytes are held.
std::string contentOf(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(readFile(p, bytes)) << p;
    return bytes;
}

// Sorted, so listings compare equal whatever order the directory yields.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Several blocks of the in-place copy, different at every block.
std::string pattern(char first, size_t size) {
    // Every 4096th byte is set to a digit cycling 0 to 9: in a 300000-byte text positions 0, 4096,
    // 8192 hold '0', '1', '2', and so on for 74 marks, so a file mixing old and new blocks never
    // equals either text.
    std::string s(size, first);
    for (size_t i = 0; i < size; i += 4096) s[i] = static_cast<char>('0' + (i / 4096) % 10);
    return s;
}

// Set inside the child just before the hook is installed; gCalls counts arrivals at gKillAt.
WriteStage gKillAt = WriteStage::TemporaryWritten;
int gKillOnCall = 1;
int gCalls = 0;

void killAtStage(WriteStage stage) {
    // Kills the process on the gKillOnCall-th arrival at gKillAt; other stages and other arrivals
    // pass through.
    if (stage == gKillAt && ++gCalls == gKillOnCall) ::raise(SIGKILL);
}

// Always fails with EPERM, as for a user who may not change a file's owner, which forces the
// in-place path.
int refuseChown(int, uid_t, gid_t) {
    errno = EPERM;
    return -1;
}

// Runs `work` in a child process; true when the child died of SIGKILL.
bool killedWhile(const std::function<void()>& work) {
    // The child leaves with _exit, which skips atexit handlers and stdio flushing, so a child that
    // survives does not run the parent's test teardown.
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A normal exit returns false, meaning the hook never fired at the chosen stage.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A file of another user that this process may write but not give away:
// the writer has to copy the new bytes into it.
class InPlaceCrash : public ::testing::Test {
protected:
    // The file goes to uid+4242 and is group-writable; where chown is refused (not root) the test
    // is skipped.
    void SetUp() override {
        file = dir / "shared.txt";
        ASSERT_TRUE(writeFileAtomic(file, oldText));
        ::chmod(file.c_str(), 0664);
        if (::chown(file.c_str(), ::geteuid() + 4242, ::getegid()) != 0) GTEST_SKIP() << "cannot give the file away";
        setWriteJournal(dir / "journal");
    }
    void TearDown() override {
        setWriteJournal({});
        setWriteStageHookForTests(nullptr);
        setChownFunctionForTests(nullptr);
    }

    // All hooks are installed in the child only, so the parent process keeps the real writer.
    bool killInPlaceWrite(WriteStage stage, int call) {
        return killedWhile([&] {
            gKillAt = stage;
            gKillOnCall = call;
            gCalls = 0;
            setWriteStageHookForTests(&killAtStage);
            setChownFunctionForTests(&refuseChown);
            writeFileAtomic(file, newText);
        });
    }

    // Everything but the target and the journal folder: the temporary and backup files a crash
    // leaves.
    std::vector<std::string> leftovers() {
        std::vector<std::string> names = namesIn(dir.path());
        std::erase(names, "shared.txt");
        std::erase(names, "journal");
        return names;
    }

    test::TempDir dir;
    fs::path file;
    // The new text is shorter than the old, so a partial copy over the old file leaves old bytes
    // past the new end.
    const std::string oldText = pattern('o', 300000);
    const std::string newText = pattern('n', 200000);
};

TEST_F(InPlaceCrash, AKilledWriteLeavesTheOldOrTheNewTextOnceSettledAtStart) {
    struct Case {
        const char* what;
        WriteStage stage;
        int call;
        bool mixedBeforeSettling;
        bool newAfter;
    } cases[] = {
        {"new text complete beside the file", WriteStage::TemporaryWritten, 1, false, false},
        {"old text backed up", WriteStage::BackupWritten, 1, false, false},
        {"first block copied in", WriteStage::CopyingInPlace, 1, true, false},
        {"all but the cut copied in", WriteStage::CopyingInPlace, 4, true, false},
        {"copied in, backup not yet removed", WriteStage::CopiedInPlace, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileAtomic(file, oldText));  // in place as well: it is not ours
        ASSERT_TRUE(killInPlaceWrite(c.stage, c.call)) << "the hook was never reached";
        const std::string crashed = contentOf(file);
        // Only kills during the block copy leave text that is neither old nor new.
        EXPECT_EQ(crashed != oldText && crashed != newText, c.mixedBeforeSettling);
        EXPECT_FALSE(leftovers().empty());

        // The sweep settles exactly one interrupted write: kills before CopiedInPlace roll back to
        // the old text, the kill after it keeps the new, and no leftovers or journal entries
        // remain.
        EXPECT_EQ(sweepInterruptedWrites(), 1);
        EXPECT_EQ(contentOf(file), c.newAfter ? newText : oldText);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        EXPECT_TRUE(namesIn(dir / "journal").empty());
    }
}

TEST_F(InPlaceCrash, TheNextWriteSettlesAKilledWriteAtOnceAndWritesInPlace) {
    ASSERT_TRUE(killInPlaceWrite(WriteStage::CopyingInPlace, 2));
    // Taken after the crash, so the checks below compare against the file the crash left.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    setChownFunctionForTests(&refuseChown);
    ASSERT_TRUE(writeFileAtomic(file, "third"));
    EXPECT_EQ(contentOf(file), "third");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // Same inode and owner: the next write settled the crash and then copied into the file instead
    // of renaming over it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
}

TEST_F(InPlaceCrash, PuttingTheOldTextBackCanItselfBeKilled) {
    ASSERT_TRUE(killInPlaceWrite(WriteStage::CopyingInPlace, 3));
    // The sweep's own copy of the old text back is killed on its second block.
    ASSERT_TRUE(killedWhile([] {
        gKillAt = WriteStage::CopyingInPlace;
        gKillOnCall = 2;
        gCalls = 0;
        setWriteStageHookForTests(&killAtStage);
        sweepInterruptedWrites();
    }));
    EXPECT_NE(contentOf(file), oldText);
    // A second sweep finishes the restore from the same leftovers.
    EXPECT_EQ(sweepInterruptedWrites(), 1);
    EXPECT_EQ(contentOf(file), oldText);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(InPlaceCrash, LeftoversOfAFileChangedSinceAreKeptHoweverOld) {
    ASSERT_TRUE(killInPlaceWrite(WriteStage::CopyingInPlace, 1));
    const std::vector<std::string> left = leftovers();
    ASSERT_EQ(left.size(), 2u) << "the old text aside and the new text";
    // The owner writes the file again before anyone settles the crash.
    {
        // The owner's write changes the file after the crash, so neither leftover matches it any
        // more.
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "owner's own text", 16), 16);
        ::close(fd);
    }
    // Leftovers are backdated an hour, so their age alone would not keep them.
    const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const std::string& name : left) ::utimensat(AT_FDCWD, (dir / name).c_str(), old, 0);

    // Because the file changed since the crash, the sweep settles nothing and keeps both
    // leftovers.
    EXPECT_EQ(sweepInterruptedWrites(), 0);
    EXPECT_EQ(contentOf(file), "owner's own text");
    EXPECT_EQ(leftovers(), left);
    size_t whole = 0;
    // Both leftovers still hold a whole text, old or new.
    for (const std::string& name : left) whole += contentOf(dir / name) == oldText || contentOf(dir / name) == newText;
    EXPECT_EQ(whole, 2u);

    setChownFunctionForTests(&refuseChown);
    ASSERT_TRUE(writeFileAtomic(file, "later"));
    EXPECT_EQ(contentOf(file), "later");
    // A later ordinary write leaves those leftovers alone too.
    EXPECT_EQ(leftovers(), left);
}

TEST_F(InPlaceCrash, ABackupOfSomeoneElseIsNeverPutIntoTheFile) {
    ASSERT_TRUE(killInPlaceWrite(WriteStage::CopyingInPlace, 1));
    const std::string crashed = contentOf(file);
    // The backup is handed to yet another user.
    for (const std::string& name : leftovers())
        if (name.find(".qmold-") != std::string::npos)
            ASSERT_EQ(::chown((dir / name).c_str(), ::geteuid() + 4243, ::getegid()), 0);
    // A backup not owned by this process is not copied back: sweep settles nothing, file and both
    // leftovers stay as they were.
    EXPECT_EQ(sweepInterruptedWrites(), 0);
    EXPECT_EQ(contentOf(file), crashed);
    EXPECT_EQ(leftovers().size(), 2u);
}

// A plain write (renamed over its target) killed while its bytes go out.
class KilledWrite : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir / "doc.txt";
        ASSERT_TRUE(writeFileAtomic(file, "old"));
        setWriteJournal(journal);
    }
    void TearDown() override { setWriteJournal({}); }

    bool killMidWrite() {
        return killedWhile([&] {
            // One MiB goes out and the writer kills itself before finishing, leaving a partial
            // temporary file and its journal entry.
            writeFileAtomic(file, [](const WritePiece& write) {
                write(std::string(1 << 20, 'x'));
                ::raise(SIGKILL);
                return true;
            });
        });
    }

    test::TempDir dir;
    fs::path file;
    fs::path journal = dir / "journal";
};

TEST_F(KilledWrite, StartUpRemovesTheTemporaryFileOfAWriterThatIsGone) {
    ASSERT_TRUE(killMidWrite());
    ASSERT_EQ(namesIn(dir.path()).size(), 3u) << "the target, the journal and the partial temporary file";
    EXPECT_EQ(namesIn(journal).size(), 1u);

    // The sweep removes the temporary file and the journal entry and leaves the old text; a second
    // sweep finds nothing.
    EXPECT_EQ(sweepInterruptedWrites(), 1);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"doc.txt", "journal"}));
    EXPECT_TRUE(namesIn(journal).empty());
    EXPECT_EQ(contentOf(file), "old");
    EXPECT_EQ(sweepInterruptedWrites(), 0);
}

TEST_F(KilledWrite, TheNextWriteRemovesItWithoutWaitingAMinute) {
    ASSERT_TRUE(killMidWrite());
    // The next write to the same target clears that leftover at once, without the age wait stale
    // files need.
    ASSERT_TRUE(writeFileAtomic(file, "new"));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"doc.txt", "journal"}));
    EXPECT_EQ(contentOf(file), "new");
}

TEST_F(KilledWrite, AWriteStillGoingOnIsNeverSwept) {
    // The child signals on ready after its first piece and waits on go before writing the rest.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = writeFileAtomic(file, [&](const WritePiece& write) {
                            char c = 0;
                            return write("half ") && ::write(ready[1], "r", 1) == 1 && ::read(go[0], &c, 1) == 1 &&
                                   write("and half");
                        }).ok;
        ::_exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::vector<std::string> during = namesIn(dir.path());
    // While the writer lives, the sweep removes nothing, and neither a write elsewhere nor a write
    // to the same target removes its temporary file.
    EXPECT_EQ(sweepInterruptedWrites(), 0);
    ASSERT_TRUE(writeFileAtomic(dir / "other.txt", "x"));
    ASSERT_TRUE(writeFileAtomic(file, "a write of another window"));
    std::vector<std::string> now = namesIn(dir.path());
    std::erase(now, "other.txt");
    EXPECT_EQ(now, during) << "the writer's temporary file is still there";
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child's rename lands after the parent's write, so its text is what remains.
    EXPECT_EQ(contentOf(file), "half and half");
    EXPECT_TRUE(namesIn(journal).empty());
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
}  // namespace qm
