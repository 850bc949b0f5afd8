/*
 * Checks writeFileAtomic, readFile and the helpers around them in one process: a write replaces
 * the file whole or leaves the old bytes, keeps mode and owner, and leaves no temporary file
 * behind. Further cases cover writes in pieces, symlinks, read-only files, files of another owner
 * written in place, stale temporary files, non-regular files, permissions of copies and the stamp
 * a write returns. A last test checks the user-facing texts for common errno values. Most tests
 * count directory entries to prove nothing was left beside the target.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <fstream>

#include "base/FileIO.h"
#include "base/SystemErrorText.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Unlike the crash test's version, a failed read does not name the path.
std::string contentOf(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(readFile(p, bytes));
    return bytes;
}

// Counts every entry, so any temporary or backup file left beside the target shows up.
size_t entriesIn(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FileIO, WriteReplacesContentKeepsPermissionsAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    fs::path file = dir / "a.txt";
    // The explicit length keeps the embedded NUL, so the write is counted in bytes, not as a C
    // string.
    ASSERT_TRUE(writeFileAtomic(file, std::string("first\0x", 7)));
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomic(file, "second"));
    EXPECT_EQ(contentOf(file), "second");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileIO, FailedWriteLeavesTheOldFileWhole) {
    // A file-size limit makes write() fail as a full disk would, even for root.
    test::TempDir dir;
    fs::path file = dir / "keep.txt";
    ASSERT_TRUE(writeFileAtomic(file, "old"));
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // "old" fits in 8 bytes, the new 25 bytes do not; with SIGXFSZ ignored the write fails with an
    // error instead of killing the process.
    tight.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    WriteResult r = writeFileAtomic(file, "a much longer new content");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(contentOf(file), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileIO, PiecesAreWrittenInOrderAndGivingUpKeepsTheOldFile) {
    test::TempDir dir;
    fs::path file = dir / "pieces.txt";
    ASSERT_TRUE(writeFileAtomic(file, "old"));
    // An empty piece is accepted and writes nothing.
    ASSERT_TRUE(writeFileAtomic(file, [](const WritePiece& write) { return write("ab") && write("") && write("cd"); }));
    EXPECT_EQ(contentOf(file), "abcd");

    // A callback that returns false fails the write even after a piece went out.
    WriteResult r = writeFileAtomic(file, [](const WritePiece& write) { return write("half") && false; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(contentOf(file), "abcd");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileIO, WriteIntoAMissingFolderFailsWithAMessage) {
    test::TempDir dir;
    WriteResult r = writeFileAtomic(dir / "gone" / "x.txt", "x");
    EXPECT_FALSE(r.ok);
    // The error text names the missing folder.
    EXPECT_NE(r.error.find("gone"), std::string::npos);
}

TEST(FileIO, SymlinksAreFollowedForDocumentsAndReplacedOtherwise) {
    test::TempDir dir;
    fs::path real = dir / "real.txt";
    fs::path link = dir / "link.txt";
    ASSERT_TRUE(writeFileAtomic(real, "original"));
    fs::create_symlink(real, link);

    // By default the link is followed: the link stays and its target gets the text.
    ASSERT_TRUE(writeFileAtomic(link, "via link"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(real), "via link");

    // With followSymlink off the link itself is replaced by a regular file and the old target is
    // untouched.
    ASSERT_TRUE(writeFileAtomic(link, "own file", WriteOptions{.followSymlink = false}));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(link), "own file");
    EXPECT_EQ(contentOf(real), "via link");
}

TEST(FileIO, ReadFailsForMissingFilesAndFolders) {
    test::TempDir dir;
    std::string bytes = "untouched";
    EXPECT_FALSE(readFile(dir / "none", bytes));
    EXPECT_FALSE(readFile(dir.path(), bytes));
}

TEST(FileIO, ReadOnlyFilesAreNeverReplaced) {
    test::TempDir dir;
    fs::path file = dir / "protected.txt";
    ASSERT_TRUE(writeFileAtomic(file, "keep me"));
    ::chmod(file.c_str(), 0444);
    // Mode 0444 makes the file read-only; the write is refused with an error containing
    // "read-only" and no temporary file stays.
    EXPECT_TRUE(isReadOnlyFile(file));
    WriteResult r = writeFileAtomic(file, "overwritten");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("read-only"), std::string::npos);
    EXPECT_EQ(contentOf(file), "keep me");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    ::chmod(file.c_str(), 0644);
    EXPECT_FALSE(isReadOnlyFile(file));
    EXPECT_TRUE(writeFileAtomic(file, "now it may"));
}

int refuseChown(int, uid_t, gid_t) {
    errno = EPERM;
    return -1;
}

TEST(FileIO, AFileOfSomeoneElseIsWrittenInPlaceWhenItsOwnerCannotBeKept) {
    test::TempDir dir;
    fs::path file = dir / "theirs.txt";
    ASSERT_TRUE(writeFileAtomic(file, "their old text, longer than the new"));
    const uid_t other = ::geteuid() + 4242;
    if (::chown(file.c_str(), other, ::getegid()) != 0) GTEST_SKIP() << "cannot give the file away here";
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    // With chown refused the owner cannot be kept by a rename, so the bytes are written into the
    // existing file: same inode, same owner.
    setChownFunctionForTests(&refuseChown);  // as a user who may not give files away
    WriteResult r = writeFileAtomic(file, "new");
    setChownFunctionForTests(nullptr);

    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(contentOf(file), "new");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, other);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entriesIn(dir.path()), 1u);

    // With the owner kept by the real call, the usual rename happens.
    ASSERT_TRUE(writeFileAtomic(file, "renamed"));
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, other);
    EXPECT_EQ(contentOf(file), "renamed");
}

TEST(FileIO, StaleTemporaryFilesOfTheTargetAreRemovedByTheNextWrite) {
    test::TempDir dir;
    fs::path file = dir / "doc.txt";
    ASSERT_TRUE(writeFileAtomic(file, "x"));
    const auto plant = [&](const std::string& name, int ageSeconds) {
        fs::path p = dir / name;
        std::ofstream(p) << "left over";
        const timespec times[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
        ::utimensat(AT_FDCWD, p.c_str(), times, 0);
        return p;
    };
    // Removed only when the name is ".<target>.qmtmp-" with a ten-character suffix and the file is
    // old: 120 seconds qualifies, 5 seconds, another target or the suffix "short" do not.
    const fs::path stale = plant(".doc.txt.qmtmp-abcdefghij", 120);
    const fs::path fresh = plant(".doc.txt.qmtmp-0123456789", 5);
    const fs::path otherTarget = plant(".other.txt.qmtmp-abcdefghij", 120);
    const fs::path notOurs = plant(".doc.txt.qmtmp-short", 120);
    ASSERT_TRUE(writeFileAtomic(file, "y"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));  // may belong to a write still going on
    EXPECT_TRUE(fs::exists(otherTarget));
    EXPECT_TRUE(fs::exists(notOurs));
}

TEST(FileIO, AWriteOfARunLeavesFlushingAndSweepingToTheRun) {
    test::TempDir dir;
    fs::path file = dir / "doc.txt";
    ASSERT_TRUE(writeFileAtomic(file, "x"));
    ::chmod(file.c_str(), 0640);
    const fs::path stale = dir / ".doc.txt.qmtmp-abcdefghij";
    std::ofstream(stale) << "left over";
    const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ::utimensat(AT_FDCWD, stale.c_str(), old, 0);
    // With flush and removeStale off the mode is still kept, but the stale file survives, giving
    // two entries.
    ASSERT_TRUE(writeFileAtomic(file, "y", WriteOptions{.flush = false, .removeStale = false}));
    EXPECT_EQ(contentOf(file), "y");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(fs::exists(stale));  // left for the next ordinary write
    EXPECT_EQ(entriesIn(dir.path()), 2u);
    EXPECT_TRUE(flushFileSystem(dir.path()));
    // Flushing succeeds for an existing folder and fails for a missing one.
    EXPECT_FALSE(flushFileSystem(dir / "missing"));
}

TEST(FileIO, NonRegularFilesAreNamedAndNeverRead) {
    test::TempDir dir;
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        FileKind kind;
        std::string name;
    } cases[] = {
        {fifo, FileKind::Fifo, "命名管道 (FIFO)"},
        {"/dev/zero", FileKind::CharacterDevice, "字符设备"},
        {dir.path(), FileKind::Folder, "文件夹"},
        {dir / "none", FileKind::Missing, ""},
    };
    // Each kind gets its name and a message containing it; a missing path has an empty name and
    // message; none is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(fileKind(c.path), c.kind);
        EXPECT_EQ(fileKindName(c.kind), c.name);
        const std::string message = notRegularFileMessage(c.path);
        EXPECT_EQ(message.empty(), c.name.empty());
        if (!c.name.empty()) EXPECT_NE(message.find(c.name), std::string::npos);
        std::string bytes = "untouched";
        // A FIFO without a writer would block a plain open; /dev/zero never ends.
        EXPECT_FALSE(readFile(c.path, bytes));
    }
    fs::path file = dir / "plain.txt";
    ASSERT_TRUE(writeFileAtomic(file, "x"));
    EXPECT_EQ(fileKind(file), FileKind::Regular);
    EXPECT_EQ(notRegularFileMessage(file), "");
}

TEST(FileIO, ACopyGetsItsSourcesPermissionsNeverWider) {
    test::TempDir dir;
    const fs::path diary = dir / "diary.txt";
    ASSERT_TRUE(writeFileAtomic(diary, "private"));
    ::chmod(diary.c_str(), 0600);
    const fs::path shared = dir / "shared.txt";
    ASSERT_TRUE(writeFileAtomic(shared, "shared"));
    ::chmod(shared.c_str(), 0644);
    // A single source gives its own bits; several give the narrowest, so 0600 with 0644 gives
    // 0600; a missing source gives 0600.
    EXPECT_EQ(copyPermissions(diary), 0600u);
    EXPECT_EQ(copyPermissions(std::vector<fs::path>{diary, shared}), 0600u)
        << "a merge is as private as its most private part";
    EXPECT_EQ(copyPermissions(dir / "missing"), 0600u);

    // An earlier copy that was readable by all is narrowed by the next one.
    const fs::path copy = dir / "copy.txt";
    ASSERT_TRUE(writeFileAtomic(copy, "old copy"));
    ::chmod(copy.c_str(), 0644);
    // An explicit mode narrows an existing 0644 file to 0600 and also sets a new file's mode.
    ASSERT_TRUE(writeFileAtomic(copy, "private", WriteOptions{.mode = copyPermissions(diary)}));
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(writeFileAtomic(dir / "new.txt", "x", WriteOptions{.mode = 0600}));
    ASSERT_EQ(::stat((dir / "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileIO, AWriteTellsTheStampOfWhatItWrote) {
    test::TempDir dir;
    const fs::path file = dir / "a.txt";
    // No stamp exists before the file does.
    EXPECT_FALSE(diskStamp(file));
    const WriteResult first = writeFileAtomic(file, "one");
    ASSERT_TRUE(first);
    EXPECT_EQ(diskStamp(file), first.stamp);
    // The stamp's size is the byte count written: 3 for "one".
    EXPECT_EQ(first.stamp.size, 3);
    const WriteResult second = writeFileAtomic(file, "two");
    ASSERT_TRUE(second);
    // Each write makes a new file, so equal-sized texts still get different stamps.
    EXPECT_NE(second.stamp, first.stamp) << "a new file each time";
    EXPECT_EQ(diskStamp(file), second.stamp);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The system's reasons as the user reads them.
TEST(SystemErrorText, CommonReasonsAreChineseOthersKeepTheirNumber) {
    const std::pair<int, const char*> cases[] = {
        {EACCES, "没有权限"}, {EROFS, "文件系统是只读的"}, {ENOENT, "文件或文件夹不存在"}, {ENOSPC, "磁盘空间不足"}};
    for (const auto& [errnum, text] : cases) EXPECT_EQ(systemErrorText(errnum), text) << errnum;
    EXPECT_EQ(systemErrorText(std::make_error_code(std::errc::read_only_file_system)), "文件系统是只读的");
    // rfind at position 0 tests a prefix: an unlisted errno reads as "系统错误 " followed by its
    // number.
    EXPECT_EQ(systemErrorText(ENOTSOCK).rfind("系统错误 " + std::to_string(ENOTSOCK), 0), 0u);
}

}  // namespace
}  // namespace qm
