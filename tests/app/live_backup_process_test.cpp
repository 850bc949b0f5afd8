// The editor is killed (SIGKILL) after its text changed; the next start
// restores the text from the live backup. The text is changed and read back
// by an outside client through the exchange folder, as a plug-in would.

#include <gtest/gtest.h>

#include <string>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "support/EditorProcess.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::eventually;

using LiveBackupProcessTest = test::EditorProcessTest;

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

    killEditor();

    startEditor();
    std::tie(code, answer) = client("get_txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answer, text);

    // Every restore keeps the text as a dated file, readable by the user alone.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(userData()))
        if (entry.path().filename().string().starts_with("实时备份_恢复_")) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    std::string bytes;
    ASSERT_TRUE(readFile(kept.front(), bytes));
    EXPECT_EQ(TextCodec::stripBom(bytes), "杀掉之前写下的文字");
    EXPECT_EQ(fs::status(kept.front()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(backup).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A write killed anywhere leaves its temporary file, noted in the journal
// under UserData: the next start removes it, its writer being gone.
TEST_F(LiveBackupProcessTest, StartUpRemovesWhatAKilledWriteLeft) {
    const fs::path folder = home / "文档";
    fs::create_directories(folder);
    ASSERT_TRUE(writeFileAtomic(folder / "a.txt", "whole"));
    const std::string token = "999999-abcdefghij";
    const fs::path leftover = folder / (".a.txt.qmtmp-" + token);
    ASSERT_TRUE(writeFileAtomic(leftover, "half of a killed write"));
    fs::create_directories(userData() / "写入记录");
    fs::create_symlink(leftover, userData() / "写入记录" / token);

    startEditor();
    ASSERT_EQ(client("get_txt").first, 0) << "started";
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(fs::symlink_status(userData() / "写入记录" / token)));
    std::string bytes;
    ASSERT_TRUE(readFile(folder / "a.txt", bytes));
    EXPECT_EQ(bytes, "whole");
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
    killEditor();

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
