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
#include "support/TempDir.h"

extern char** environ;

namespace qm::test {

inline pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                          const std::string& output = "/dev/null") {
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

inline int waitForProcess(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls a condition up to a limit; the limit only bounds a failing test.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < limit;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
        if (condition()) return true;
    return false;
}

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
        editor = spawnProcess(argv, environment());
        ASSERT_GT(editor, 0);
        // The exchange makes its folder at its first tick.
        ASSERT_TRUE(eventually([&] { return std::filesystem::is_directory(fas()); }));
    }
    void killEditor() {
        if (editor <= 0) return;
        kill(editor, SIGKILL);
        waitForProcess(editor);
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
        int code = waitForProcess(spawnProcess(argv, environment(), output));
        std::string answer;
        readFile(output, answer);
        return {code, answer};
    }

    TempDir home;
    pid_t editor = -1;
};

}  // namespace qm::test
