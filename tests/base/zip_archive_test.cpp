#include "base/ZipArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "support/FileContent.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Writes an archive the way other tools do: raw names, no UTF-8 flag.
void writeRawZip(const fs::path& zipPath, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

using test::contentOf;

TEST(ZipArchive, FolderRoundTripKeepsNamesAndBytes) {
    test::TempDir dir;
    fs::create_directories(dir / "src" / "子目录");
    ASSERT_TRUE(writeFileAtomic(dir / "src" / "笔记.txt", "\xD6\xD0\r\n"));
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
    writeRawZip(dir / "gbk.zip", {{utf8ToAnsi("说明.txt"), "x"}});
    ZipResult r = ZipArchive::extractAll(dir / "gbk.zip", dir / "out");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0], dir / "out" / "说明.txt");
}

TEST(ZipArchive, EntriesThatWouldLeaveTheFolderAreRefused) {
    for (const char* evil : {"../escape.txt", "a/../../escape.txt", "/abs.txt", "..\\escape.txt"}) {
        test::TempDir dir;
        writeRawZip(dir / "evil.zip", {{evil, "pwned"}});
        ZipResult r = ZipArchive::extractAll(dir / "evil.zip", dir / "out");
        EXPECT_FALSE(r.ok) << evil;
        EXPECT_FALSE(fs::exists(dir / "escape.txt")) << evil;
        EXPECT_FALSE(fs::exists("/abs.txt"));
    }
}

TEST(ZipArchive, DamagedOrMissingArchivesFailWithAMessage) {
    test::TempDir dir;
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
    ZipResult r = ZipArchive::compressFiles({dir / "a.txt", dir / "missing.txt"}, dir / "keep.zip");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(contentOf(dir / "keep.zip"), before);
    size_t count = static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    EXPECT_EQ(count, 2u) << "no temporary file is left behind";
}

}  // namespace
}  // namespace qm
