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
