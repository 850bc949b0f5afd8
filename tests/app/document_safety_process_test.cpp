// The editor as a process, with files and folders left as a killed run or a
// damaged disk leaves them: nothing of the user's text is lost or replayed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/EditorProcess.h"
#include "support/ZipFixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::eventually;

using DocumentSafetyProcessTest = test::EditorProcessTest;

// An editor killed inside the save-as dialog of "Ex_savesa" has already
// removed the request, so the next start has nothing to replay.
TEST_F(DocumentSafetyProcessTest, AStaleExchangeRequestIsNotReplayedAtTheNextStart) {
    startEditor();
    ASSERT_TRUE(writeFileAtomic(fas() / "Ex_savesa.fas", ""));
    ASSERT_TRUE(eventually([&] { return !fs::exists(fas() / "Ex_savesa.fas"); }))
        << "the request goes before the dialog opens";
    killEditor();
    EXPECT_FALSE(fs::exists(fas() / "Ex_savesa.fas"));

    startEditor();
    auto [code, answer] = client("put_txt", "alive");
    EXPECT_EQ(code, 0) << "the exchange serves; no save-as dialog from the last run";
    EXPECT_FALSE(fs::exists(fas() / "Ex_savesa.end"));
}

// A SetMe.txt cut short: the editor starts with the defaults of what it
// lacks and writes the repaired file, so the repair is reported once.
TEST_F(DocumentSafetyProcessTest, ADamagedSettingsFileIsRepairedWithDefaults) {
    SettingsStore wanted = SettingsStore::withDefaults();
    wanted.setFlag(SettingKey::PluginExchange, true);
    const std::string whole = wanted.serialize();
    // Cut after the exchange switch, so the client can still reach the editor.
    const std::string exchangeKey = "[" + utf8ToAnsi(settingDefinition(SettingKey::PluginExchange).name) + "]T";
    const size_t cut = whole.find(exchangeKey);
    ASSERT_NE(cut, std::string::npos);
    std::string damaged = whole.substr(0, cut + exchangeKey.size()) + "\r\n[ANSI\xFF\x01";
    ASSERT_TRUE(writeFileAtomic(userData() / "SetMe.txt", damaged));

    startEditor();
    ASSERT_TRUE(eventually([&] {
        SettingsStore onDisk;
        onDisk.load(userData() / "SetMe.txt");
        return !onDisk.fileRepaired();
    })) << "the repaired file is written at start";
    SettingsStore onDisk;
    onDisk.load(userData() / "SetMe.txt");
    EXPECT_EQ(onDisk.integer(SettingKey::AnsiCodePage), 936);
    EXPECT_EQ(onDisk.integer(SettingKey::LargeFileThreshold),
              SettingsStore::withDefaults().integer(SettingKey::LargeFileThreshold));
    EXPECT_EQ(onDisk.integer(SettingKey::TextColour), SettingsStore::withDefaults().integer(SettingKey::TextColour));
    EXPECT_TRUE(onDisk.flag(SettingKey::PluginExchange)) << "what the file held is kept";
}

// A ZIP document of three entries in two folders, named on the command
// line, edited and saved through the exchange: the other entries stay.
TEST_F(DocumentSafetyProcessTest, SavingAZipDocumentKeepsItsOtherEntries) {
    using test::ZipEntry;
    const fs::path archive = home / "三个.zip";
    test::writeZip(archive, {{"notes/a.txt", "first"}, {"b.txt", "second"}, {"notes/c.txt", "third"}, {"more/", ""}});
    startEditor({archive.string()});
    ASSERT_TRUE(eventually([&] { return client("get_txt").second == "first"; }));
    ASSERT_EQ(client("put_txt", "edited").first, 0);
    ASSERT_EQ(client("Ex_save").first, 0);
    EXPECT_EQ(test::readZip(archive),
              (std::vector<ZipEntry>{
                  {"notes/a.txt", "edited"}, {"b.txt", "second"}, {"notes/c.txt", "third"}, {"more/", ""}}));
}

// A private ZIP document reached through a link, holding two entries of
// one name: the real editor shows the first, saves into the first, and the
// archive keeps its mode and stays behind its link.
TEST_F(DocumentSafetyProcessTest, APrivateZipWithARepeatedNameSavesIntoTheEntryShown) {
    using test::ZipEntry;
    const fs::path archive = home / "日记.zip";
    test::writeZip(archive, {{"a.txt", "first"}, {"a.txt", "second"}});
    ASSERT_EQ(::chmod(archive.c_str(), 0600), 0);
    fs::create_symlink(archive, home / "link.zip");
    startEditor({(home / "link.zip").string()});
    ASSERT_TRUE(eventually([&] { return client("get_txt").second == "first"; }));
    ASSERT_EQ(client("put_txt", "edited").first, 0);
    ASSERT_EQ(client("Ex_save").first, 0);
    EXPECT_EQ(test::readZip(archive), (std::vector<ZipEntry>{{"a.txt", "edited"}, {"a.txt", "second"}}));
    EXPECT_TRUE(fs::is_symlink(home / "link.zip"));
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace qm
