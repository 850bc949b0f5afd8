/*
 * Checks SettingsStore's text format and file handling. The defaults serialize to the shipped
 * SetMe-default.txt byte for byte, and parsing that file gives the defaults back. Parse rules: a
 * bracketed exact key, a value up to the next ']', T/F flags, leading-integer numbers, the later
 * of two lines winning and unknown keys ignored. GBK trail and stray lead bytes, the signature's
 * line-break marker and the twenty-piece shortcut list are covered too. Finally, load and save
 * report missing, empty, damaged and folder-shaped files and fill defaults for what a file lacks.
 */
#include <gtest/gtest.h>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

namespace qm {
namespace {

using K = SettingKey;

std::string A(const char* utf8) {
    return utf8ToAnsi(utf8);
}

// EXPECT rather than ASSERT because the helper returns a value; a failed read yields an empty
// string, so the caller's comparison fails as well.
std::string shippedDefaultFile() {
    std::string bytes;
    EXPECT_TRUE(readFile(QM_TEST_DATA_DIR "/settings/SetMe-default.txt", bytes));
    return bytes;
}

TEST(SettingsStore, DefaultsSerializeToTheShippedFileByteForByte) {
    EXPECT_EQ(SettingsStore::withDefaults().serialize(), shippedDefaultFile());
}

TEST(SettingsStore, ParsingTheShippedFileGivesTheDefaults) {
    SettingsStore store;
    store.parse(shippedDefaultFile());
    EXPECT_EQ(store, SettingsStore::withDefaults());
    EXPECT_TRUE(store.flag(K::SafetyCheck));
    EXPECT_FALSE(store.flag(K::PluginExchange));
    EXPECT_EQ(store.integer(K::TimeTreeSize), 50);
    EXPECT_EQ(store.integer(K::TextColour), 8623510);
    EXPECT_EQ(store.text(K::FontFace), A("微软雅黑"));
    EXPECT_EQ(store.text(K::TempRunFolder), "C:\\BATest\\run");
    EXPECT_TRUE(store.shortcuts().enabled(ShortcutTable::OpenSettings));
    EXPECT_EQ(store.shortcuts().keyCode(ShortcutTable::EncodingToUnicode), 114);
}

// A default-constructed store has not applied the defaults, so each kind of value reads as its
// zero.
TEST(SettingsStore, BeforeAnyLoadEverythingIsOffZeroOrEmpty) {
    SettingsStore store;
    EXPECT_FALSE(store.flag(K::SavePointMode));
    EXPECT_EQ(store.integer(K::AnsiCodePage), 0);
    EXPECT_EQ(store.text(K::DirectOpenTypes), "");
    EXPECT_EQ(store.shortcuts(), ShortcutTable{});
}

TEST(SettingsStore, LineRules) {
    SettingsStore store = SettingsStore::withDefaults();
    const std::string before = store.serialize();

    // Header and comment lines carry no bracketed key and leave every value alone.
    store.parse(A("<TOVRA><V.001>\r\n//Quillmere 青篁笺 配置文件 //\r\n////"));
    EXPECT_EQ(store.serialize(), before) << "a header-only file changes nothing";

    // A key with nothing after ']', or with only one space, is skipped, so FontSize keeps its
    // default of 10.
    store.parse(A("[字体类型]\r\n[行号字体类型] \r\n[字体大小] "));
    EXPECT_EQ(store.text(K::FontFace), A("微软雅黑")) << "nothing after ] is one piece: skipped";
    EXPECT_EQ(store.text(K::LineNumberFontFace), A("微软雅黑")) << "a single space is ignored";
    EXPECT_EQ(store.integer(K::FontSize), 10);

    // The value ends at the next ']', so only the text before it is kept.
    store.parse(A("[你的名字]张三]李四"));
    EXPECT_EQ(store.text(K::UserName), A("张三"));

    // The key maps to K::PluginExchange; a lowercase t is accepted as true.
    store.parse(A("[路径自动检查]t"));
    EXPECT_TRUE(store.flag(K::PluginExchange));
    store.parse(A("[路径自动检查]x\r\n[路径自动检查]真"));
    EXPECT_TRUE(store.flag(K::PluginExchange)) << "other values leave the flag";
    store.parse(A("[路径自动检查]f"));
    EXPECT_FALSE(store.flag(K::PluginExchange));

    // Numbers take their leading digits: "abc" gives 0 and "75x" gives 75.
    store.parse(A("[字体大小]abc\r\n[Time树总数]75x"));
    EXPECT_EQ(store.integer(K::FontSize), 0) << "no digits converts to 0";
    EXPECT_EQ(store.integer(K::TimeTreeSize), 75);

    // A lowercase key, a space before '[' and an unknown key are all ignored, so FontSize keeps
    // the 0 from the line before.
    store.parse(A("[time树总数]3\r\n [字体大小]9\r\n[未知键]1"));
    EXPECT_EQ(store.integer(K::TimeTreeSize), 75) << "keys are case-sensitive and exact";
    EXPECT_EQ(store.integer(K::FontSize), 0);

    store.parse(A("[字体大小]11\r\n[字体大小]12"));
    EXPECT_EQ(store.integer(K::FontSize), 12) << "the later of two lines wins";
}

TEST(SettingsStore, TrailByteEqualToBracketDoesNotSplitAValue) {
    // 椋 is E9 5D in GBK: its trail byte is ']'.
    SettingsStore store;
    // The parser steps over the two bytes of a double-byte character, so the ']' trail byte inside
    // it does not end the value.
    store.parse(A("[你的名字]椋鸟"));
    EXPECT_EQ(store.text(K::UserName), A("椋鸟"));
}

TEST(SettingsStore, AStrayLeadByteAtTheEndOfAValueDoesNotSwallowTheNextLine) {
    // A damaged file whose last value ends in half a character: saving it
    // again must not merge the following key into that value.
    SettingsStore store = SettingsStore::withDefaults();
    // A lone lead byte is appended to the last value. The reparsed copy must equal the store, and
    // the next key must stay empty, showing the lead byte did not swallow the line break.
    store.parse(A("[你的名字]abc") + "\xB0");
    SettingsStore again;
    again.parse(store.serialize());
    EXPECT_EQ(again, store);
    EXPECT_EQ(again.text(K::UserOrganisation), "");
}

TEST(SettingsStore, SignatureKeepsLineBreaksThroughTheMarker) {
    SettingsStore store;
    const std::string line = A("[签名]第一行//*换行符*//第二行");
    store.parse(line);
    // The marker in the file stands for CRLF in memory, and serialize writes the marker back out,
    // so the original line appears again.
    EXPECT_EQ(store.text(K::Signature), A("第一行\r\n第二行"));
    EXPECT_NE(store.serialize().find(line), std::string::npos);
}

TEST(SettingsStore, ShortcutListMustHaveTwentyPieces) {
    SettingsStore store = SettingsStore::withDefaults();
    // A list without twenty pieces empties the whole shortcut table, not just the shipped defaults
    // it replaced.
    store.parse(A("[快捷键设置]1,1,1"));
    EXPECT_EQ(store.shortcuts(), ShortcutTable{});
    store.parse(A("[快捷键设置]0,1,0,0,0,1,0,0,0,0,81,87,69,82,65,116,0,0,0,0"));
    EXPECT_FALSE(store.shortcuts().enabled(ShortcutTable::OpenArchive));
    EXPECT_TRUE(store.shortcuts().enabled(ShortcutTable::OpenExtensions));
    EXPECT_EQ(store.shortcuts().keyCode(ShortcutTable::EncodingToUnicode), 116);
    EXPECT_NE(store.serialize().find("0,1,0,0,0,1,0,0,0,0,81,87,69,82,65,116,0,0,0,0"), std::string::npos);
}

TEST(SettingsStore, FlagsSerializeAsTOrF) {
    SettingsStore store;
    store.setFlag(K::ShowLineNumbers, true);
    std::string text = store.serialize();
    EXPECT_NE(text.find(A("\r\n[显示行号]T\r\n")), std::string::npos);
    EXPECT_NE(text.find(A("\r\n[字体加粗]F\r\n")), std::string::npos);
    // The text ends right after the last line's content, with no trailing CRLF.
    EXPECT_EQ(text.substr(text.size() - 1), "]") << "no final line break after the last value";
}

TEST(SettingsStore, LoadAndSaveThroughTheFile) {
    test::TempDir dir;
    const auto file = dir / "UserData" / "SetMe.txt";
    SettingsStore store;
    store.setInteger(K::TimeTreeSize, 10);
    // The file is missing, so load sets fileMissing and keeps the 10 set just before.
    store.load(file);
    EXPECT_TRUE(store.fileMissing());
    EXPECT_EQ(store.integer(K::TimeTreeSize), 10) << "a missing file changes nothing";

    SettingsStore saved = SettingsStore::withDefaults();
    saved.setText(K::UserName, A("王五"));
    ASSERT_TRUE(saved.save(file));
    store.load(file);
    EXPECT_FALSE(store.fileMissing());
    EXPECT_EQ(store, saved);

    // An empty file is treated like a missing one: the 13 set just before survives.
    ASSERT_TRUE(writeFileAtomic(file, ""));
    store.setInteger(K::FontSize, 13);
    store.load(file);
    EXPECT_TRUE(store.fileMissing()) << "an empty file counts as missing";
    EXPECT_EQ(store.integer(K::FontSize), 13);
}

TEST(SettingsStore, CodecPolicyFollowsTheTwoKeys) {
    SettingsStore store;
    store.setInteger(K::EncodingStrategy, 1);
    store.setFlag(K::ConservativeCodec, true);
    // Strategy 1 maps to Translit. The out-of-range 9 below falls back to Ignore.
    EXPECT_EQ(store.codecPolicy().strategy, EncodingStrategy::Translit);
    EXPECT_TRUE(store.codecPolicy().conservative);
    store.setInteger(K::EncodingStrategy, 9);
    EXPECT_EQ(store.codecPolicy().strategy, EncodingStrategy::Ignore);
}

// A damaged file gives the default of every key it does not hold properly,
// never 0 or black, and says that it was repaired.
TEST(SettingsStore, DamagedFilesGetTheDefaultsOfWhatTheyLack) {
    const std::string whole = SettingsStore::withDefaults().serialize();
    std::string noisy = whole;
    // Flips bits in every seventh byte, so some keys' lines no longer parse.
    for (size_t i = 0; i < noisy.size(); i += 7) noisy[i] = static_cast<char>(noisy[i] ^ 0x5A);
    // A text key's line that lost its closing "]" (and its value with it).
    std::string unclosed = whole;
    const std::string fontLine = A("[字体类型]微软雅黑");
    ASSERT_NE(unclosed.find(fontLine), std::string::npos);
    // Removes the value and closing bracket of the FontFace line, leaving a key that cannot be
    // read.
    unclosed.replace(unclosed.find(fontLine), fontLine.size(), A("[字体类型"));
    struct Case {
        const char* what;
        std::string bytes;
        bool repaired;
    };
    const std::vector<Case> cases = {
        {"whole", whole, false},
        {"cut short", whole.substr(0, whole.size() / 3), true},
        {"noise", noisy, true},
        {"random bytes", std::string("\x01\xFF\x80 ]]][[\r\n\x00\x7F", 12), true},
        {"a text key without its closing bracket", unclosed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        ASSERT_TRUE(writeFileAtomic(dir / "SetMe.txt", c.bytes));
        SettingsStore store;
        store.load(dir / "SetMe.txt");
        EXPECT_FALSE(store.fileMissing());
        EXPECT_EQ(store.fileRepaired(), c.repaired);
        // These keys would read 0, black or empty if load did not fill defaults for what the file
        // lacks; only the whole file should leave fileRepaired false.
        EXPECT_EQ(store.integer(K::AnsiCodePage), 936);
        EXPECT_EQ(store.integer(K::TextColour), 8623510);
        EXPECT_EQ(store.integer(K::LargeFileThreshold), SettingsStore::withDefaults().integer(K::LargeFileThreshold));
        EXPECT_EQ(store.text(K::FontFace), A("微软雅黑"));
        if (!c.repaired) {
            EXPECT_EQ(store, SettingsStore::withDefaults());
        }
    }
}

TEST(SettingsStore, KeysTheFileHoldsWinOverDefaults) {
    test::TempDir dir;
    // The file holds just two keys, so every other key is missing and load reports a repair.
    ASSERT_TRUE(writeFileAtomic(dir / "SetMe.txt", A("\r\n[ANSI代码页]950\r\n[实时备份]T")));
    SettingsStore store;
    store.load(dir / "SetMe.txt");
    EXPECT_TRUE(store.fileRepaired());
    // The store keeps 950 even though the code-page list has no entry for it.
    EXPECT_EQ(store.integer(K::AnsiCodePage), 950);
    EXPECT_TRUE(store.flag(K::LiveBackup));
    EXPECT_EQ(store.integer(K::TextColour), 8623510);
    EXPECT_TRUE(store.flag(K::SafetyCheck)) << "a default that is not false";
}

TEST(SettingsStore, AFolderInTheFilesPlaceIsReportedAndDefaultsUsed) {
    test::TempDir dir;
    // A folder named like the file makes load report fileIsFolder, not fileMissing, and use
    // defaults.
    std::filesystem::create_directory(dir / "SetMe.txt");
    SettingsStore store;
    store.load(dir / "SetMe.txt");
    EXPECT_TRUE(store.fileIsFolder());
    EXPECT_FALSE(store.fileMissing());
    EXPECT_EQ(store.integer(K::AnsiCodePage), 936);
}

}  // namespace
}  // namespace qm
