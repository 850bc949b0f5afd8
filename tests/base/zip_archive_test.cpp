/*
 * Runs ZipArchive's pack, extract and replace operations end to end inside temporary folders.
 * Archives are built either with minizip directly (writeRawZip, which stores name bytes as given)
 * or with test::writeZip, and read back through test::readZip or contentOf. The tests cover
 * non-ASCII names and binary bytes, raw names read as GBK, names reaching outside the destination,
 * damaged input, progress callbacks and stopping, expansion limits, and keeping mode, owner and
 * links. Several tests count the folder's files to show that no temporary file survives success or
 * failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "codec/TextCodec.h"
#include "support/FileContent.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Writes an archive the way other tools do: raw names, no UTF-8 flag.
void writeRawZip(const fs::path& zipPath, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on after a
    // failure here.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        // zipWriteInFileInZip takes an unsigned length, which the small test payloads fit.
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

using test::contentOf;

TEST(ZipArchive, FolderRoundTripKeepsNamesAndBytes) {
    test::TempDir dir;
    // A non-ASCII nested folder and file name show that names survive both directions.
    // packed.files counts only the two files, not the folder.
    fs::create_directories(dir / "src" / "子目录");
    ASSERT_TRUE(writeFileAtomic(dir / "src" / "笔记.txt", "\xD6\xD0\r\n"));
    // The explicit length keeps the embedded NUL bytes that a bare literal would cut off.
    ASSERT_TRUE(writeFileAtomic(dir / "src" / "子目录" / "b.bin", std::string("\0\1\2", 3)));
    ZipResult packed = ZipArchive::compressFolder(dir / "src", dir / "out.zip");
    ASSERT_TRUE(packed.ok) << packed.error;
    EXPECT_EQ(packed.files.size(), 2u);

    ZipResult unpacked = ZipArchive::extractAll(dir / "out.zip", dir / "dst");
    ASSERT_TRUE(unpacked.ok) << unpacked.error;
    EXPECT_EQ(contentOf(dir / "dst" / "笔记.txt"), "\xD6\xD0\r\n");
    EXPECT_EQ(contentOf(dir / "dst" / "子目录" / "b.bin"), std::string("\0\1\2", 3));
}

TEST(ZipArchive, NamesWithoutTheUtf8FlagAreReadAsGbk) {
    test::TempDir dir;
    // utf8ToAnsi gives the name's local ANSI bytes, stored raw, so extractAll must decode them
    // back to the UTF-8 path.
    writeRawZip(dir / "gbk.zip", {{utf8ToAnsi("说明.txt"), "x"}});
    ZipResult r = ZipArchive::extractAll(dir / "gbk.zip", dir / "out");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0], dir / "out" / "说明.txt");
}

TEST(ZipArchive, EntriesThatWouldLeaveTheFolderAreRefused) {
    // Each name reaches past the destination in a different way: a leading parent step, a parent
    // step after a folder, an absolute path, and a backslash-separated parent step.
    for (const char* evil : {"../escape.txt", "a/../../escape.txt", "/abs.txt", "..\\escape.txt"}) {
        test::TempDir dir;
        writeRawZip(dir / "evil.zip", {{evil, "pwned"}});
        ZipResult r = ZipArchive::extractAll(dir / "evil.zip", dir / "out");
        EXPECT_FALSE(r.ok) << evil;
        // Refusal alone is not enough: nothing may appear beside or above out.
        EXPECT_FALSE(fs::exists(dir / "escape.txt")) << evil;
        EXPECT_FALSE(fs::exists("/abs.txt"));
    }
}

TEST(ZipArchive, DamagedOrMissingArchivesFailWithAMessage) {
    test::TempDir dir;
    // A file that is not an archive, and a missing one, must both fail, not succeed with nothing
    // extracted.
    ASSERT_TRUE(writeFileAtomic(dir / "not.zip", "plain text, not an archive"));
    ZipResult r = ZipArchive::extractAll(dir / "not.zip", dir / "out");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(ZipArchive::extractAll(dir / "missing.zip", dir / "out").ok);
}

TEST(ZipArchive, AFailedPackLeavesTheOldArchiveWhole) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir / "a.txt", "a"));
    ASSERT_TRUE(ZipArchive::compressFiles({dir / "a.txt"}, dir / "keep.zip").ok);
    std::string before = contentOf(dir / "keep.zip");
    // missing.txt makes this second pack fail after a.txt. keep.zip must keep its earlier bytes,
    // and the folder must hold only a.txt and keep.zip.
    ZipResult r = ZipArchive::compressFiles({dir / "a.txt", dir / "missing.txt"}, dir / "keep.zip");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(contentOf(dir / "keep.zip"), before);
    size_t count = static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    EXPECT_EQ(count, 2u) << "no temporary file is left behind";
}

using test::ZipEntry;

// Progress counts entries (folder entries too) from 0 to the total; a stop
// while packing keeps the old archive whole, a stop while extracting writes
// nothing more.
TEST(ZipArchive, ProgressCountsEntriesAndAStopEndsTheWork) {
    test::TempDir dir;
    // The folder entry "sub/" counts toward the progress total of 3.
    test::writeZip(dir / "three.zip", {{"a.txt", "a"}, {"sub/", ""}, {"sub/b.txt", "b"}});
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    // record(stopAfter) logs each (done, total) call and returns false once more than stopAfter
    // calls are logged. With record(1), the call (0,3) returns true and (1,3) returns false, so
    // only a.txt is written.
    const auto record = [&calls](size_t stopAfter) {
        return [&calls, stopAfter](std::uint64_t done, std::uint64_t total) {
            calls.emplace_back(done, total);
            return calls.size() <= stopAfter;
        };
    };
    ZipResult all = ZipArchive::extractAll(dir / "three.zip", dir / "all", {}, record(SIZE_MAX));
    ASSERT_TRUE(all.ok) << all.error;
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    calls.clear();
    ZipResult stopped = ZipArchive::extractAll(dir / "three.zip", dir / "part", {}, record(1));
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(fs::exists(dir / "part" / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "part" / "sub" / "b.txt"));

    ASSERT_TRUE(ZipArchive::compressFiles({dir / "all" / "a.txt"}, dir / "keep.zip").ok);
    const std::string before = contentOf(dir / "keep.zip");
    calls.clear();
    // Packing the extracted folder reports a total of 2, as the expected calls show.
    ZipResult packedAll = ZipArchive::compressFolder(dir / "all", dir / "new.zip", record(SIZE_MAX));
    ASSERT_TRUE(packedAll.ok) << packedAll.error;
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 2}, {1, 2}, {2, 2}}));
    // Stopping at the first, middle and last report each cancel the pack. Even at (2,2), keep.zip
    // must stay as it was.
    for (size_t stopAfter : {0u, 1u, 2u}) {
        calls.clear();
        ZipResult packed = ZipArchive::compressFolder(dir / "all", dir / "keep.zip", record(stopAfter));
        EXPECT_FALSE(packed.ok) << stopAfter;
        EXPECT_TRUE(packed.cancelled) << stopAfter;
        EXPECT_EQ(contentOf(dir / "keep.zip"), before) << stopAfter;
    }
    // No name containing ".qmtmp" may remain after the cancelled packs.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".qmtmp"), std::string::npos) << entry.path();
}

// The edited entry changes; every other one keeps its name (raw GBK names
// too), its folder entries and its place.
TEST(ZipArchive, ReplacingAnEntryKeepsTheOthersInTheirPlaces) {
    test::TempDir dir;
    // utf8Names false stores every name raw, so the replace must copy the GBK name byte for byte,
    // along with the folder entry and the order.
    const std::string gbkName = utf8ToAnsi("说明.txt");
    test::writeZip(dir / "a.zip",
                   {{"notes/", ""}, {"notes/a.txt", "A"}, {gbkName, "gbk named"}, {"b.txt", "B"}, {"notes/c.txt", "C"}},
                   /*utf8Names=*/false);
    // The same path as source and destination rewrites the archive in place.
    ZipResult r = ZipArchive::replaceEntry(dir / "a.zip", dir / "a.zip", "b.txt", "new B");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(
        test::readZip(dir / "a.zip"),
        (std::vector<ZipEntry>{
            {"notes/", ""}, {"notes/a.txt", "A"}, {gbkName, "gbk named"}, {"b.txt", "new B"}, {"notes/c.txt", "C"}}));
    // An entry named by its UTF-8 form is found although stored as GBK.
    ASSERT_TRUE(ZipArchive::replaceEntry(dir / "a.zip", dir / "b.zip", "说明.txt", "x").ok);
    // The GBK entry sits at index 2. b.zip gets the new bytes, while a.zip, the source, is
    // unchanged.
    EXPECT_EQ(test::readZip(dir / "b.zip")[2], (ZipEntry{gbkName, "x"}));
    EXPECT_EQ(test::readZip(dir / "a.zip")[2], (ZipEntry{gbkName, "gbk named"})) << "the source stays";
}

// A private archive stays private when an entry is saved into it: its
// mode and owner stay, a link at its path is followed, and no named
// temporary file is left beside it.
TEST(ZipArchive, RewrittenArchivesKeepModeOwnerAndLinks) {
    test::TempDir dir;
    test::writeZip(dir / "diary.zip", {{"diary.txt", "secret"}, {"b.txt", "B"}});
    ASSERT_EQ(::chmod((dir / "diary.zip").c_str(), 0600), 0);
    // chown to another uid works only with privilege, so givenAway guards the owner check below.
    const uid_t other = ::geteuid() + 4242;
    const bool givenAway = ::chown((dir / "diary.zip").c_str(), other, ::getegid()) == 0;
    // A relative link resolved in the same folder. Writing through it must rewrite diary.zip and
    // leave link.zip a link.
    fs::create_symlink("diary.zip", dir / "link.zip");

    ASSERT_TRUE(ZipArchive::replaceEntry(dir / "link.zip", dir / "link.zip", "diary.txt", "edited").ok);
    EXPECT_TRUE(fs::is_symlink(dir / "link.zip")) << "the link stays a link";
    EXPECT_EQ(test::readZip(dir / "diary.zip"), (std::vector<ZipEntry>{{"diary.txt", "edited"}, {"b.txt", "B"}}));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "diary.zip").c_str(), &st), 0);
    // The 07777 mask keeps the permission and special bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (givenAway) {
        EXPECT_EQ(st.st_uid, other);
    }
    // Packing the link's archive over diary.zip must still keep mode 0600 and leave only the two
    // names in the folder.
    ASSERT_TRUE(ZipArchive::compressFiles({dir / "link.zip"}, dir / "diary.zip").ok);
    ASSERT_EQ(::stat((dir / "diary.zip").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "packing over an archive keeps its mode too";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no temporary left";
}

TEST(ZipArchive, ReplacingAMissingEntryAddsItAtTheEnd) {
    test::TempDir dir;
    test::writeZip(dir / "a.zip", {{"a.txt", "A"}});
    // The entry is absent, so it is appended after a.txt together with its non-ASCII folder name.
    ASSERT_TRUE(ZipArchive::replaceEntry(dir / "a.zip", dir / "a.zip", "新/b.txt", "B").ok);
    EXPECT_EQ(test::readZip(dir / "a.zip"), (std::vector<ZipEntry>{{"a.txt", "A"}, {"新/b.txt", "B"}}));
}

TEST(ZipArchive, AFailedReplaceLeavesTheArchiveWhole) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomic(dir / "not.zip", "not an archive"));
    // A failed replace in place leaves the bytes as they were and the folder with just the one
    // file.
    EXPECT_FALSE(ZipArchive::replaceEntry(dir / "not.zip", dir / "not.zip", "a", "x").ok);
    EXPECT_EQ(contentOf(dir / "not.zip"), "not an archive");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
}

// Zip bombs are refused before anything of them lands on disk; small
// entries of repeated text, which compress far beyond 1:200, still open.
TEST(ZipArchive, ArchivesThatExpandPastTheLimitsAreRefused) {
    // Each case packs one entry. 4 << 20 is 4,194,304 bytes of 'a', past the default floor and
    // ratio. 100,000 spaces compress hard but stay under the floor. A maxExpanded of 4096 refuses
    // 5,000 bytes by total size.
    struct Case {
        const char* what;
        std::string bytes;
        ZipLimits limits;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"ratio over 1:200 beyond the floor", std::string(4 << 20, 'a'), {}, true},
        {"repeated text under the floor", std::string(100000, ' '), {}, false},
        {"past the total size", std::string(5000, 'x'), ZipLimits{.maxExpanded = 4096}, true},
        {"ordinary text", "普通的文本\r\n", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::writeZip(dir / "z.zip", {{"a.txt", c.bytes}});
        ZipResult r = ZipArchive::extractAll(dir / "z.zip", dir / "out", c.limits);
        EXPECT_EQ(r.ok, !c.refused) << r.error;
        // limitExceeded is set exactly when the archive is refused, and the refused entry must not
        // exist on disk.
        EXPECT_EQ(r.limitExceeded, c.refused);
        if (c.refused) {
            EXPECT_FALSE(fs::exists(dir / "out" / "a.txt"));
        }
    }
}

TEST(ZipArchive, ExtractionNamesTheEntriesInArchiveOrder) {
    test::TempDir dir;
    // The folder entry "d/" appears in neither names nor files. names keep the archive's "/" form,
    // while files are full paths under out.
    test::writeZip(dir / "a.zip", {{"z.txt", "1"}, {"d/", ""}, {"d/a.txt", "2"}});
    ZipResult r = ZipArchive::extractAll(dir / "a.zip", dir / "out");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.names, (std::vector<std::string>{"z.txt", "d/a.txt"}));
    EXPECT_EQ(r.files, (std::vector<fs::path>{dir / "out" / "z.txt", dir / "out" / "d" / "a.txt"}));
}

}  // namespace
}  // namespace qm
