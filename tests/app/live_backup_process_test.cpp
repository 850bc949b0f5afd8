// The editor is killed (SIGKILL) after its text changed; the next start
// restores the text from the live backup. The text is changed and read back
// by an outside client through the exchange folder, as a plug-in would.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

extern char** environ;

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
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

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 15000ms) {
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < limit;
         std::this_thread::sleep_for(50ms))
        if (condition()) return true;
    return false;
}

class LiveBackupProcessTest : public ::testing::Test {
protected:
    LiveBackupProcessTest() {
        SettingsStore settings = SettingsStore::withDefaults();
        settings.setFlag(SettingKey::PluginExchange, true);
        settings.setFlag(SettingKey::LiveBackup, true);
        settings.setFlag(SettingKey::RestoreBackupAtStart, true);
        fs::create_directories(userData());
        EXPECT_TRUE(settings.save(userData() / "SetMe.txt"));
    }
    ~LiveBackupProcessTest() override {
        if (editor > 0) {
            kill(editor, SIGKILL);
            waitFor(editor);
        }
    }
    fs::path userData() const { return home / "UserData"; }
    std::vector<std::string> environment() const {
        return {"QUILLMERE_HOME=" + home.path().string(), "QT_QPA_PLATFORM=offscreen", "QM_FAS_TIMEOUT=15"};
    }
    void startEditor(const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv{QM_QUILLMERE_EXE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        editor = spawn(argv, environment());
        ASSERT_GT(editor, 0);
        // The exchange makes its folder at its first tick.
        ASSERT_TRUE(eventually([&] { return fs::is_directory(userData() / "fas"); }));
    }
    // Runs the client script; returns its exit code and what it printed.
    std::pair<int, std::string> client(const std::string& request, const std::string& content = {}) {
        std::vector<std::string> argv{"/bin/sh", QM_TEST_DATA_DIR "/../../docs/plugin-client.sh",
                                      (userData() / "fas").string(), request};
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

    test::TempDir home;
    pid_t editor = -1;
};

TEST_F(LiveBackupProcessTest, TextComesBackAfterTheEditorWasKilled) {
    startEditor();
    const std::string text = utf8ToAnsi("杀掉之前写下的文字");
    auto [code, answer] = client("put_txt", text);
    ASSERT_EQ(code, 0);
    const fs::path backup = userData() / "Live_backup_实时备份.txt";
    ASSERT_TRUE(eventually([&] {
        std::string bytes;
        return readFile(backup, bytes) && TextCodec::stripBom(bytes) == "杀掉之前写下的文字";
    })) << "the live backup holds the editor's UTF-8 text";

    kill(editor, SIGKILL);
    waitFor(editor);
    editor = -1;

    startEditor();
    std::tie(code, answer) = client("get_txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answer, text);
}

// Killed with text in the backup, started again with a file on the command
// line: the restored text is kept as a dated file under UserData before the
// file replaces it, and the backup then follows the new file.
TEST_F(LiveBackupProcessTest, ACommandLineFileDoesNotDestroyTheRestoredText) {
    startEditor();
    auto [code, answer] = client("put_txt", utf8ToAnsi("被杀前的文字"));
    ASSERT_EQ(code, 0);
    const fs::path backup = userData() / "Live_backup_实时备份.txt";
    ASSERT_TRUE(eventually([&] {
        std::string bytes;
        return readFile(backup, bytes) && TextCodec::stripBom(bytes) == "被杀前的文字";
    }));
    kill(editor, SIGKILL);
    waitFor(editor);
    editor = -1;

    const fs::path named = home / "命令行.txt";
    ASSERT_TRUE(writeFileAtomic(named, "\xEF\xBB\xBF命令行文件"));
    startEditor({named.string()});
    ASSERT_TRUE(eventually([&] { return client("get_txtname").second == utf8ToAnsi(named.string()); }))
        << "the named file opens after the restore";
    std::tie(code, answer) = client("get_txt");
    EXPECT_EQ(answer, utf8ToAnsi("命令行文件"));

    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(userData()))
        if (entry.path().filename().string().starts_with("实时备份_恢复_")) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    std::string bytes;
    ASSERT_TRUE(readFile(kept.front(), bytes));
    EXPECT_EQ(TextCodec::stripBom(bytes), "被杀前的文字");
}

}  // namespace
}  // namespace qm
