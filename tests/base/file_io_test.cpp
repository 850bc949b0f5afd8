#include "base/FileIO.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(readFile(p, bytes));
    return bytes;
}

size_t entriesIn(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FileIO, WriteReplacesContentKeepsPermissionsAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    fs::path file = dir / "a.txt";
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
    ASSERT_TRUE(writeFileAtomic(file, [](const WritePiece& write) { return write("ab") && write("") && write("cd"); }));
    EXPECT_EQ(contentOf(file), "abcd");

    WriteResult r = writeFileAtomic(file, [](const WritePiece& write) { return write("half") && false; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(contentOf(file), "abcd");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileIO, WriteIntoAMissingFolderFailsWithAMessage) {
    test::TempDir dir;
    WriteResult r = writeFileAtomic(dir / "gone" / "x.txt", "x");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("gone"), std::string::npos);
}

TEST(FileIO, SymlinksAreFollowedForDocumentsAndReplacedOtherwise) {
    test::TempDir dir;
    fs::path real = dir / "real.txt";
    fs::path link = dir / "link.txt";
    ASSERT_TRUE(writeFileAtomic(real, "original"));
    fs::create_symlink(real, link);

    ASSERT_TRUE(writeFileAtomic(link, "via link"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(real), "via link");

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

}  // namespace
}  // namespace qm
