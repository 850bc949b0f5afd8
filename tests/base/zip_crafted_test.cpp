// Crafted archives: names past every buffer, entries that land on the same
// file, and tens of thousands of entries. Built a second time with
// AddressSanitizer over ZipArchive and FileIO alone (zip_archive_asan_tests),
// so an overrun in the entry loop fails the run instead of passing unseen.

#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ZipArchive.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ZipEntry;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below `folder`, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path().lexically_relative(folder).string());
    return out;
}

// A path of `parts` folders of 200 bytes each, then a file name.
std::string deepName(int parts) {
    std::string name;
    for (int i = 0; i < parts; ++i) name += std::string(200, 'd') + "/";
    return name + "x.txt";
}

// Names the file system cannot hold are refused whole, and nothing of the
// archive lands on disk; the longest names it can hold still extract.
TEST(ZipCrafted, NamesLongerThanTheFileSystemAllowsAreRefused) {
    struct Case {
        const char* what;
        std::string name;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"4,096 bytes, the size of the old name buffer", std::string(4096, 'a'), true},
        {"5,000 bytes", std::string(5000, 'b'), true},
        {"65,535 bytes, the most the field holds", std::string(65535, 'c'), true},
        {"a component of NAME_MAX + 1 bytes", std::string(NAME_MAX + 1, 'e'), true},
        {"a path past PATH_MAX in short components", deepName(PATH_MAX / 201 + 1), true},
        // The atomic writer's temporary name adds to the file's own.
        {"a component of 200 bytes", std::string(200, 'f'), false},
        {"a deep path under PATH_MAX", deepName(10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::writeZip(dir / "long.zip", {{"first.txt", "1"}, {c.name, "long"}});
        const ZipResult r = ZipArchive::extractAll(dir / "long.zip", dir / "out");
        EXPECT_EQ(r.ok, !c.refused) << r.error;
        EXPECT_EQ(r.nameTooLong, c.refused);
        if (c.refused) {
            EXPECT_EQ(filesBelow(dir / "out"), std::vector<std::string>{"first.txt"}) << "stops at the long name";
        } else {
            ASSERT_EQ(r.names.size(), 2u);
            EXPECT_EQ(r.names[1], c.name);
            EXPECT_EQ(contentOf(dir / "out" / c.name), "long");
        }
    }
}

// Copying an archive around one edited entry carries a long name over whole.
TEST(ZipCrafted, ReplacingAnEntryKeepsLongNamesWhole) {
    test::TempDir dir;
    const std::string longName = std::string(70, 'n') + std::string(5000, 'm');
    test::writeZip(dir / "a.zip", {{longName, "kept"}, {"b.txt", "B"}});
    const ZipResult r = ZipArchive::replaceEntry(dir / "a.zip", dir / "a.zip", "b.txt", "new B");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(test::readZip(dir / "a.zip"), (std::vector<ZipEntry>{{longName, "kept"}, {"b.txt", "new B"}}));
}

// Two entries of one name (or two names of one file): the first is what
// extraction shows, and the first is what a replace rewrites, so an edit
// saved from the extracted file is there when the archive is opened again.
TEST(ZipCrafted, EntriesLandingOnOneFileShowAndSaveTheFirst) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    };
    const std::vector<Case> cases = {
        {"the same name twice", {{"a.txt", "first"}, {"b.txt", "B"}, {"a.txt", "second"}}},
        {"two spellings of one path", {{"./a.txt", "first"}, {"b.txt", "B"}, {"a.txt", "second"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::writeZip(dir / "dup.zip", c.entries);
        const ZipResult shown = ZipArchive::extractAll(dir / "dup.zip", dir / "out");
        ASSERT_TRUE(shown.ok) << shown.error;
        EXPECT_EQ(shown.names, (std::vector<std::string>{c.entries[0].name, "b.txt"}));
        EXPECT_EQ(shown.skipped, std::vector<std::string>{"a.txt"});
        EXPECT_EQ(contentOf(dir / "out" / "a.txt"), "first");

        ASSERT_TRUE(ZipArchive::replaceEntry(dir / "dup.zip", dir / "dup.zip", shown.names[0], "edited").ok);
        EXPECT_EQ(test::readZip(dir / "dup.zip"),
                  (std::vector<ZipEntry>{{c.entries[0].name, "edited"}, {"b.txt", "B"}, {"a.txt", "second"}}));
        const ZipResult again = ZipArchive::extractAll(dir / "dup.zip", dir / "again");
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_EQ(contentOf(dir / "again" / "a.txt"), "edited");
    }
}

// A small archive of 20,000 empty entries is refused before anything is
// written; the cap counts the entries, not their sizes.
TEST(ZipCrafted, ArchivesWithTooManyEntriesAreRefused) {
    test::TempDir dir;
    {
        zipFile zip = zipOpen64((dir / "many.zip").c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        for (int i = 0; i < 20000; ++i) {
            zip_fileinfo info{};
            const std::string name = std::to_string(i) + ".txt";
            ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0),
                      ZIP_OK);
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }
    const ZipResult refused = ZipArchive::extractAll(dir / "many.zip", dir / "out");
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.tooManyEntries);
    EXPECT_TRUE(filesBelow(dir / "out").empty());

    test::writeZip(dir / "few.zip", {{"1.txt", ""}, {"2.txt", ""}, {"3.txt", ""}});
    EXPECT_TRUE(ZipArchive::extractAll(dir / "few.zip", dir / "few", ZipLimits{.maxEntries = 2}).tooManyEntries);
    const ZipResult fits = ZipArchive::extractAll(dir / "few.zip", dir / "fits", ZipLimits{.maxEntries = 3});
    EXPECT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.files.size(), 3u);
}

}  // namespace
}  // namespace qm
