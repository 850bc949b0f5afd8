// The program from outside: --help and --version answer on standard output
// and never open a window, with or without a display; a file named on the
// command line opens under a bare X server with no window manager (nothing
// ever activates the window there), read back through the exchange folder.

#include <gtest/gtest.h>

#include <string>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::eventually;
using test::spawn;

class WindowStartProcessTest : public ::testing::Test {
protected:
    fs::path userData() const { return home / "UserData"; }
    std::string homeVariable() const { return "QUILLMERE_HOME=" + home.path().string(); }
    std::string output() const { return (home / "stdout").string(); }
    std::string printed() const {
        std::string text;
        readFile(output(), text);
        return text;
    }

    test::TempDir home;
};

struct HelpCase {
    const char* option;
    const char* expected;  // a line the output must hold
    bool display;
};

TEST_F(WindowStartProcessTest, HelpAndVersionPrintAndExitWithoutAWindow) {
    const HelpCase cases[] = {
        {"--help", "用法: quillmere [文件] [命令 ...]", false}, {"--help", "用法: quillmere [文件] [命令 ...]", true},
        {"-h", "  -V, --version      显示版本并退出", true},    {"--version", "Quillmere 青篁笺 " QM_VERSION, false},
        {"--version", "Quillmere 青篁笺 " QM_VERSION, true},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.display ? " with a display" : " without a display"));
        // Without a display: nothing of the desktop's environment, not even DISPLAY.
        const pid_t pid =
            c.display ? spawn({QM_QUILLMERE_EXE, c.option}, {homeVariable(), "QT_QPA_PLATFORM=xcb"}, output())
                      : spawn({QM_QUILLMERE_EXE, c.option}, {homeVariable(), "PATH=/usr/bin:/bin"}, output(), false);
        ASSERT_GT(pid, 0);
        // A window would keep the process running.
        EXPECT_EQ(test::exitWithin(pid, 10s), std::optional<int>(0));
        EXPECT_NE(printed().find(std::string(c.expected) + "\n"), std::string::npos) << printed();
        EXPECT_FALSE(fs::exists(userData())) << "answering --help creates no UserData";
    }
}

TEST_F(WindowStartProcessTest, CommandLineFileOpensUnderAnXServerWithoutWindowManager) {
    SettingsStore settings = SettingsStore::withDefaults();
    settings.setFlag(SettingKey::PluginExchange, true);
    fs::create_directories(userData());
    ASSERT_TRUE(settings.save(userData() / "SetMe.txt"));
    const fs::path file = home / "命令行文件.txt";
    ASSERT_TRUE(writeFileAtomic(file, "opened from the command line\r\n"));

    // xcb: the real X server of xvfb-run, which runs no window manager.
    const pid_t editor = spawn({QM_QUILLMERE_EXE, file.string()}, {homeVariable(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(editor, 0);
    const fs::path fas = userData() / "fas";
    ASSERT_TRUE(eventually([&] { return fs::is_directory(fas); }));

    // Asks for the document's path until the answer names the file.
    std::string answer;
    const bool opened = eventually([&] {
        if (!fs::exists(fas / "get_txtname.fas") && !fs::exists(fas / "txtname.txt"))
            writeFileAtomic(fas / "get_txtname.fas", std::string_view());
        if (!readFile(fas / "txtname.txt", answer)) return false;
        fs::remove(fas / "txtname.txt");
        return ansiToUtf8(answer) == file.string();
    });
    kill(editor, SIGKILL);
    test::waitFor(editor);
    EXPECT_TRUE(opened) << "last answer: " << ansiToUtf8(answer);
}

}  // namespace
}  // namespace qm
