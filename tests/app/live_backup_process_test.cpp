// The editor is killed (SIGKILL) after its text changed; the next start
// restores the text from the live backup. The text is changed and read back
// by an outside client through the exchange folder, as a plug-in would.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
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
using test::waitFor;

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
    void startEditor() {
        editor = spawn({QM_QUILLMERE_EXE}, environment());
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

}  // namespace
}  // namespace qm
