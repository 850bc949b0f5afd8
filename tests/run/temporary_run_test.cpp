// The temporary run: place words replaced, the script written atomically in
// the run folder and started through an argument vector.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/DataRoot.h"
#include "extensions/RecordingLauncher.h"
#include "run/TemporaryRun.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// systemDrive is empty, so "%系统盘%/etc" becomes "/etc". The other places are plain paths, so every
// expected script below can be read off directly.
const RunPlaces kPlaces{.systemDrive = "",
                        .systemRoot = "/usr",
                        .desktop = "/home/u/桌面",
                        .startMenu = "/home/u/.local/share/applications",
                        .home = "/home/u"};

struct ScriptCase {
    const char* text;
    const char* script;
};

// Each place word is replaced at every occurrence. %当前目录% and %当前路径变量% have no field in RunPlaces
// and are replaced by nothing, so "x%当前目录%y%当前路径变量%z" becomes "xyz". Both CR LF and a lone CR
// become LF.
TEST(TemporaryRunScript, PlaceWordsAndLineEnds) {
    const ScriptCase cases[] = {
        {"ls %系统盘%/etc", "ls /etc"},
        {"ls %系统根目录%/bin", "ls /usr/bin"},
        {"cd \"%桌面%\"", "cd \"/home/u/桌面\""},
        {"ls %开始菜单%", "ls /home/u/.local/share/applications"},
        {"echo %用户文件夹% %用户文件夹%", "echo /home/u /home/u"},
        {"x%当前目录%y%当前路径变量%z", "xyz"},
        {"a\r\nb\rc\nd", "a\nb\nc\nd"},
        // Words that only look alike stay.
        {"%系统% %桌面 %HOME%", "%系统% %桌面 %HOME%"},
        {"", ""},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TemporaryRun::scriptText(c.text, kPlaces), c.script);
    }
}

class TemporaryRunTest : public ::testing::Test {
protected:
    TemporaryRunTest() {}
    test::DataHome home;
    test::RecordingLauncher launcher;
};

// A drive-letter setting keeps only the part after the drive, placed under UserData in the data
// home. A bare drive or an empty setting falls back to UserData/run. An absolute POSIX path is
// used as it stands.
TEST_F(TemporaryRunTest, RunFolderOfTheSetting) {
    const fs::path data = home / "UserData";
    const std::pair<std::string, fs::path> cases[] = {
        {"C:\\BATest\\run", data / "BATest" / "run"},
        {"d:\\脚本", data / "脚本"},
        {"C:\\", data / "run"},
        {"", data / "run"},
        {(home / "mine").string(), home / "mine"},
    };
    for (const auto& [setting, folder] : cases) {
        SCOPED_TRACE(setting);
        EXPECT_EQ(TemporaryRun::runFolder(setting), folder);
    }
}

// The folder a/b does not exist beforehand, so run must create both levels. The script is named
// test01.sh and holds the replaced text with LF. It is started as /bin/sh plus the script path,
// from the run folder, in a visible terminal.
TEST_F(TemporaryRunTest, WritesTheScriptAndStartsItInATerminal) {
    const fs::path folder = home / "a" / "b";
    const RunOutcome outcome = TemporaryRun::run("echo %用户文件夹%\r\n", folder.string(), kPlaces, launcher);
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_EQ(outcome.script, folder / "test01.sh");
    EXPECT_EQ(test::contentOf(folder / "test01.sh"), "echo /home/u\n");
    ASSERT_EQ(launcher.started.size(), 1u);
    const LaunchCommand& started = launcher.started.front();
    EXPECT_EQ(started.arguments, (std::vector<std::string>{"/bin/sh", (folder / "test01.sh").string()}));
    EXPECT_EQ(started.workingDirectory, folder);
    EXPECT_TRUE(started.inTerminal);
    EXPECT_FALSE(started.hidden);
}

// A symlink already at folder/test01.sh must be replaced by a regular file, not written through.
// The file it points to must still read "keep".
TEST_F(TemporaryRunTest, ALinkPlantedAsTheScriptIsReplacedNotFollowed) {
    const fs::path folder = home / "run";
    fs::create_directories(folder);
    const fs::path victim = home / "victim.txt";
    ASSERT_TRUE(writeFileAtomic(victim, "keep"));
    fs::create_symlink(victim, folder / "test01.sh");
    EXPECT_TRUE(TemporaryRun::run("true", folder.string(), kPlaces, launcher).started);
    EXPECT_EQ(test::contentOf(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(folder / "test01.sh"));
}

// The run folder would sit under a regular file, so creating it fails. run then reports started
// false with an error, and the launcher receives nothing.
TEST_F(TemporaryRunTest, AFolderThatCannotBeMadeStartsNothing) {
    const fs::path blocker = home / "file";
    ASSERT_TRUE(writeFileAtomic(blocker, "x"));
    const RunOutcome outcome = TemporaryRun::run("true", (blocker / "run").string(), kPlaces, launcher);
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(TemporaryRunTest, AFailedStartIsReported) {
    // This launcher reports every start as failed. run must then return started false, with an
    // error that names the script file.
    struct Refusing : test::RecordingLauncher {
        bool start(const LaunchCommand&) override { return false; }
    } refusing;
    const RunOutcome outcome = TemporaryRun::run("true", (home / "r").string(), kPlaces, refusing);
    EXPECT_FALSE(outcome.started);
    EXPECT_NE(outcome.error.find("test01.sh"), std::string::npos);
}

}  // namespace
}  // namespace qm
