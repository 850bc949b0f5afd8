/*
 * Tests of first-run setup, which unpacks the default data archive into a UserData folder under
 * the given root. readTree reduces a directory to its folder paths and file bytes, skipping
 * ".keep" files, so the shipped defaults folder and the unpacked copy can be compared as plain
 * values. Other tests check the archive's own entries, that a second run leaves UserData alone,
 * that an existing file or dangling link named UserData is untouched, and that a bad archive or an
 * unusable root is reported through the result rather than thrown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "defaults/DefaultDataArchive.h"
#include "defaults/FirstRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// The shipped defaults folder, given at build time by QM_DEFAULTS_DIR, against which the unpacked
// copy is compared.
const fs::path kDefaults = QM_DEFAULTS_DIR;

// Paths are relative to the walked root and use "/" separators (generic_string), so both trees key
// the same entry alike.
struct Tree {
    std::set<std::string> folders;
    std::map<std::string, std::string> files;  // relative path -> bytes
};

// The folder as the program should see it: ".keep" files only keep empty
// folders in git.
Tree readTree(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string relative = entry.path().lexically_relative(root).generic_string();
        if (entry.is_directory()) {
            tree.folders.insert(relative);
        } else if (entry.path().filename() != ".keep") {
            std::string bytes;
            // EXPECT rather than ASSERT, since gtest's ASSERT needs a void function; a failed read
            // is recorded and the entry is still stored with empty bytes.
            EXPECT_TRUE(readFile(entry.path(), bytes)) << relative;
            tree.files[relative] = bytes;
        }
    }
    return tree;
}

std::string bytesOf(const fs::path& file) {
    std::string bytes;
    // An unreadable file yields "<missing>", so it can never compare equal to an expected content
    // such as "edited".
    return readFile(file, bytes) ? bytes : "<missing>";
}

TEST(FirstRun, UnpacksTheWholeDefaultFolder) {
    test::TempDir root;
    FirstRunResult result = runFirstRunSetup(root.path());
    EXPECT_TRUE(result.firstRun);
    EXPECT_TRUE(result.complete) << result.error;

    Tree shipped = readTree(kDefaults);
    Tree unpacked = readTree(root / "UserData");
    // More than 50 shipped files guards against an empty or wrong defaults folder making both
    // trees trivially equal.
    ASSERT_GT(shipped.files.size(), 50u);
    EXPECT_EQ(unpacked.folders, shipped.folders) << "empty folders such as PlugIns/文本计算器 survive, Temp is gone";
    ASSERT_EQ(unpacked.files.size(), shipped.files.size());
    for (const auto& [name, bytes] : shipped.files) {
        auto it = unpacked.files.find(name);
        ASSERT_NE(it, unpacked.files.end()) << name;
        // EXPECT_TRUE on == keeps a mismatch from printing both files' whole contents.
        EXPECT_TRUE(it->second == bytes) << name << " differs from the shipped file";
    }
    EXPECT_FALSE(fs::is_empty(root / "UserData" / "Wiki")) << "the knowledge base ships texts of its own";
    EXPECT_TRUE(fs::is_empty(root / "UserData" / "PlugIns" / "文本计算器"));
    EXPECT_FALSE(fs::exists(root / "UserData" / "Temp"));
    // Masking with perms::all drops non-permission bits, so only exactly 0700 passes.
    EXPECT_EQ(fs::status(root / "UserData").permissions() & fs::perms::all, fs::perms::owner_all)
        << "the folder of the user's texts is the user's alone";
}

TEST(FirstRun, TheArchiveHoldsUtf8NamesAndNoPlaceholders) {
    test::TempDir root;
    // The embedded bytes go to disk so ZipArchive can read them without the setup code.
    ASSERT_TRUE(writeFileAtomic(root / "a.zip", DefaultDataArchive::bytes()).ok);
    ZipResult unpacked = ZipArchive::extractAll(root / "a.zip", root / "out");
    ASSERT_TRUE(unpacked.ok) << unpacked.error;
    std::set<std::string> names;
    for (const fs::path& file : unpacked.files) names.insert(file.lexically_relative(root / "out").generic_string());
    EXPECT_TRUE(names.count("UI/文本配色方案/[Quillmere 2.7]_默认.txt"));
    EXPECT_TRUE(names.count("常用替换表/常见错别字纠正.txt"));
    for (const std::string& name : names) EXPECT_FALSE(name.ends_with(".keep")) << name;
}

TEST(FirstRun, ASecondRunChangesNothing) {
    test::TempDir root;
    ASSERT_TRUE(runFirstRunSetup(root.path()).firstRun);
    const fs::path userData = root / "UserData";
    ASSERT_TRUE(writeFileAtomic(userData / "SetMe.txt", "edited").ok);
    fs::remove(userData / "Habit.ini");

    // The folder is set to 0750 first, so the check below shows the second run leaves its mode
    // alone.
    fs::permissions(userData, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    FirstRunResult again = runFirstRunSetup(root.path());
    EXPECT_FALSE(again.firstRun);
    EXPECT_EQ(fs::status(userData).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
        << "a folder the program did not create keeps what its owner chose";
    EXPECT_FALSE(again.complete);
    EXPECT_EQ(bytesOf(userData / "SetMe.txt"), "edited");
    EXPECT_FALSE(fs::exists(userData / "Habit.ini")) << "a missing member is not put back";
    EXPECT_FALSE(fs::exists(userData / "Temp"));
}

TEST(FirstRun, AnythingNamedUserDataIsLeftAlone) {
    test::TempDir root;
    ASSERT_TRUE(writeFileAtomic(root / "UserData", "a file").ok);
    EXPECT_FALSE(runFirstRunSetup(root.path()).firstRun);
    EXPECT_EQ(bytesOf(root / "UserData"), "a file");

    test::TempDir linked;
    // The link's target does not exist, so the link dangles.
    fs::create_symlink(linked / "elsewhere", linked / "UserData");
    EXPECT_FALSE(runFirstRunSetup(linked.path()).firstRun);
    EXPECT_FALSE(fs::exists(linked / "elsewhere")) << "nothing is created through a dangling link";
}

TEST(FirstRun, ADamagedArchiveStillLeavesTheFoldersAndNoTemp) {
    test::TempDir root;
    // The second argument takes the place of the embedded archive bytes.
    FirstRunResult result = runFirstRunSetup(root.path(), "not a zip archive");
    EXPECT_TRUE(result.firstRun);
    EXPECT_FALSE(result.complete);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(fs::is_directory(root / "UserData" / "Wiki"));
    EXPECT_FALSE(fs::exists(root / "UserData" / "Temp"));
}

TEST(FirstRun, ADataRootThatCannotHoldUserDataIsReportedNotThrown) {
    test::TempDir root;
    ASSERT_TRUE(writeFileAtomic(root / "plain", "x").ok);
    // A path below a regular file cannot be created, so setup must fail.
    FirstRunResult result = runFirstRunSetup(root / "plain" / "below");
    EXPECT_TRUE(result.firstRun);
    EXPECT_FALSE(result.complete);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace qm
