#pragma once
// The real editor as a process, for tests of what survives a kill or a
// restart: started with its own home folder on the offscreen platform,
// driven through the plug-in exchange by the shipped client script.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/FileIO.h"
#include "settings/SettingsStore.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace qm::test {

// A test with a home folder, a settings file with the exchange on, and one
// editor process at a time (killed at the end).
class EditorProcessTest : public ::testing::Test {
protected:
    EditorProcessTest() {
        SettingsStore settings = SettingsStore::withDefaults();
        settings.setFlag(SettingKey::PluginExchange, true);
        settings.setFlag(SettingKey::LiveBackup, true);
        settings.setFlag(SettingKey::RestoreBackupAtStart, true);
        std::filesystem::create_directories(userData());
        EXPECT_TRUE(settings.save(userData() / "SetMe.txt"));
    }
    ~EditorProcessTest() override { killEditor(); }

    std::filesystem::path userData() const { return home / "UserData"; }
    std::filesystem::path fas() const { return userData() / "fas"; }
    std::vector<std::string> environment() const {
        return {"QUILLMERE_HOME=" + home.path().string(), "QT_QPA_PLATFORM=offscreen", "QM_FAS_TIMEOUT=15"};
    }
    void startEditor(const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv{QM_QUILLMERE_EXE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        editor = spawn(argv, environment());
        ASSERT_GT(editor, 0);
        // The exchange makes its folder at its first tick.
        ASSERT_TRUE(eventually([&] { return std::filesystem::is_directory(fas()); }));
    }
    void killEditor() {
        if (editor <= 0) return;
        kill(editor, SIGKILL);
        waitFor(editor);
        editor = -1;
    }
    // Runs the client script; returns its exit code and what it printed.
    std::pair<int, std::string> client(const std::string& request, const std::string& content = {}) {
        std::vector<std::string> argv{"/bin/sh", QM_TEST_DATA_DIR "/../../docs/plugin-client.sh", fas().string(),
                                      request};
        if (!content.empty()) {
            EXPECT_TRUE(writeFileAtomic(home / "content", content));
            argv.push_back((home / "content").string());
        }
        const std::string output = (home / "answer").string();
        int code = waitFor(spawn(argv, environment(), output));
        std::string answer;
        readFile(output, answer);
        return {code, answer};
    }

    TempDir home;
    pid_t editor = -1;
};

}  // namespace qm::test
