#include <gtest/gtest.h>

#include <cstdlib>

#include "base/DataRoot.h"
#include "support/TempDir.h"

namespace qm {
namespace {

class DataRootTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("QUILLMERE_HOME");
        DataRoot::reset();
    }
};

TEST_F(DataRootTest, EnvironmentOverridesTheRunDirectory) {
    test::TempDir dir;
    setenv("QUILLMERE_HOME", dir.path().c_str(), 1);
    DataRoot::reset();
    EXPECT_EQ(DataRoot::root(), dir.path());
    EXPECT_EQ(DataRoot::userData(), dir.path() / "UserData");
}

TEST_F(DataRootTest, WithoutOverrideTheRootIsTheExecutablesFolderOrTheXdgFallback) {
    unsetenv("QUILLMERE_HOME");
    DataRoot::reset();
    std::filesystem::path run = DataRoot::runDirectory();
    EXPECT_TRUE(std::filesystem::exists(run / "base_tests"));
    // The build folder is writable, so data stays beside the executable.
    EXPECT_EQ(DataRoot::root(), run);
}

TEST_F(DataRootTest, InstalledCopyKeepsItsDataInTheXdgDataFolder) {
    test::TempDir dir;
    namespace fs = std::filesystem;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
    // A writable prefix (root, or a package unpacked into a scratch folder):
    // bin beside share/quillmere still counts as installed.
    fs::create_directories(dir.path() / "usr" / "bin");
    EXPECT_EQ(DataRoot::rootFor(dir.path() / "usr" / "bin"), dir.path() / "usr" / "bin");
    fs::create_directories(dir.path() / "usr" / "share" / "quillmere");
    EXPECT_EQ(DataRoot::rootFor(dir.path() / "usr" / "bin"), dir.path() / "xdg" / "quillmere");
    // A build folder of that name without the share folder is no installation.
    fs::create_directories(dir.path() / "build" / "bin");
    EXPECT_EQ(DataRoot::rootFor(dir.path() / "build" / "bin"), dir.path() / "build" / "bin");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(DataRootTest, StoredPathsAreTranslatedBelowUserData) {
    test::TempDir dir;
    setenv("QUILLMERE_HOME", dir.path().c_str(), 1);
    DataRoot::reset();
    const auto base = dir.path() / "UserData";
    EXPECT_EQ(DataRoot::userPath("\\UserData\\SetMe.txt"), base / "SetMe.txt");
    EXPECT_EQ(DataRoot::userPath("PlugIns\\IDlist.ini"), base / "PlugIns" / "IDlist.ini");
    EXPECT_EQ(DataRoot::userPath("box/1.txt"), base / "box" / "1.txt");
    // Stored paths never climb out of the data folder.
    EXPECT_EQ(DataRoot::userPath("..\\..\\etc\\passwd"), base / "etc" / "passwd");
}

}  // namespace
}  // namespace qm
