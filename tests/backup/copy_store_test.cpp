// Copies after a save: both naming modes with a fixed clock, the retry name,
// ZIP copies and their failures, the folder used when none is set, and the
// hook on a real save.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "backup/CopyStore.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "document/DocumentSession.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/FileContent.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::gbk;

using test::contentOf;

// Gathers the file names in a folder in sorted order, so comparisons do not depend on the order
// the directory is read in. The error_code form of the iterator means a missing or unreadable
// folder gives a short or empty list instead of an exception.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test starts with copies switched on and sent to a fresh temporary folder. The store reads
// its time from the member now through the lambda, so a test can move the clock between two saves.
class CopyStoreTest : public ::testing::Test {
protected:
    CopyStoreTest() {
        fs::create_directories(DataRoot::userData());
        fs::create_directories(copies.path());
        settings.setFlag(SettingKey::SaveCopies, true);
        // The folder setting is stored in the ANSI form that DocumentSession::ansiFromPath makes
        // from the path.
        settings.setText(SettingKey::CopiesFolder, DocumentSession::ansiFromPath(copies.path()));
    }

    // Writes a document into the docs folder and returns its path. A failed write is reported, but
    // the test goes on.
    fs::path saved(const std::string& name, const std::string& bytes) {
        fs::path p = docs / name;
        EXPECT_TRUE(writeFileAtomic(p, bytes));
        return p;
    }

    // home's path serves as the data root, as the relative-folder test below relies on.
    test::DataHome home;
    test::TempDir docs;
    test::TempDir copies;
    SettingsStore settings = SettingsStore::withDefaults();
    ScriptedPrompt prompt;
    // Only the time of day matters to the names checked below. At 12:30:00 the stamp ends at 分,
    // with no seconds part.
    LocalTime now{2015, 7, 29, 12, 30, 0};
    // Members are built in declaration order, so settings, prompt and now already exist when the
    // store takes them.
    CopyStore store{settings, prompt, [this] { return now; }};
};

// With separate copies off, a file has a single copy named 副本_ followed by its file name. Each
// save rewrites that copy, and no prompt is shown.
TEST_F(CopyStoreTest, OneCopyPerFileIsOverwrittenBySaveAfterSave) {
    const fs::path x = saved("x.txt", "first");
    EXPECT_EQ(store.afterSave(x, false), copies.path() / "副本_x.txt");
    EXPECT_EQ(contentOf(copies.path() / "副本_x.txt"), "first");

    saved("x.txt", "second");
    store.afterSave(x, false);
    EXPECT_EQ(contentOf(copies.path() / "副本_x.txt"), "second");
    EXPECT_EQ(namesIn(copies.path()), std::vector<std::string>{"副本_x.txt"});
    EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(CopyStoreTest, SeparateCopiesCarryTheSaveTime) {
    settings.setFlag(SettingKey::SeparateCopies, true);
    const fs::path x = saved("x.txt", "first");
    EXPECT_EQ(store.afterSave(x, false), copies.path() / "副本_x_2015年7月29日12时30分.txt");

    // With seconds set to 5, the stamp gains a 5秒 part. The second save therefore gets a new name
    // and leaves the first copy untouched.
    now.second = 5;
    saved("x.txt", "second");
    store.afterSave(x, false);
    EXPECT_EQ(namesIn(copies.path()),
              (std::vector<std::string>{"副本_x_2015年7月29日12时30分.txt", "副本_x_2015年7月29日12时30分5秒.txt"}));
    EXPECT_EQ(contentOf(copies.path() / "副本_x_2015年7月29日12时30分.txt"), "first");
    EXPECT_EQ(contentOf(copies.path() / "副本_x_2015年7月29日12时30分5秒.txt"), "second");
}

// Trailing zero parts are dropped, but inner zeros are kept. For example, 12:00:05 gives 12时0分5秒,
// 12:00:00 stops at 12时, and 00:00:00 leaves only the day. An hour of 0 still shows when a later
// part is non-zero.
TEST(CopyStoreTimeStamp, TheTimeStopsBeforeTrailingZeroParts) {
    struct Case {
        LocalTime time;
        const char* stamp;
    };
    const Case cases[] = {
        {{2015, 7, 29, 12, 30, 0}, "2015年7月29日12时30分"}, {{2015, 7, 29, 12, 0, 0}, "2015年7月29日12时"},
        {{2015, 7, 29, 0, 0, 0}, "2015年7月29日"},           {{2015, 7, 29, 12, 0, 5}, "2015年7月29日12时0分5秒"},
        {{2015, 7, 29, 0, 30, 0}, "2015年7月29日0时30分"},   {{2015, 7, 29, 0, 0, 9}, "2015年7月29日0时0分9秒"},
        {{2024, 12, 1, 9, 5, 7}, "2024年12月1日9时5分7秒"},
    };
    for (const Case& c : cases) EXPECT_EQ(CopyStore::timeStamp(c.time), c.stamp);
}

// A directory at the plain copy name makes the write fail. The store then writes under the same
// name with 0 after 副本, without asking anything.
TEST_F(CopyStoreTest, ACopyThatCannotBeWrittenIsRetriedUnderTheZeroName) {
    fs::create_directory(copies.path() / "副本_x.txt");  // something in the way
    const fs::path x = saved("x.txt", "text");
    EXPECT_EQ(store.afterSave(x, false), copies.path() / "副本0_x.txt");
    EXPECT_EQ(contentOf(copies.path() / "副本0_x.txt"), "text");
    EXPECT_TRUE(prompt.asked().empty());
}

// Here both names are blocked. afterSave returns nullopt and shows exactly one OK-only confirm
// that names the 0 path. No ZIP is tried even though ZIP copies are on, and the saved document
// keeps its bytes.
TEST_F(CopyStoreTest, WhenNoNameCanBeWrittenTheUserIsToldAndNothingElseHappens) {
    settings.setFlag(SettingKey::ZipCopies, true);
    fs::create_directory(copies.path() / "副本_x.txt");
    fs::create_directory(copies.path() / "副本0_x.txt");
    const fs::path x = saved("x.txt", "text");
    EXPECT_EQ(store.afterSave(x, false), std::nullopt);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::Confirm);
    EXPECT_EQ(prompt.asked()[0].layout, ConfirmLayout::Ok);
    EXPECT_EQ(prompt.asked()[0].title, gbk("保存副本"));
    EXPECT_EQ(prompt.asked()[0].text, gbk("无法保存副本到：" + (copies.path() / "副本0_x.txt").string() +
                                          "\r\n确认目标文件没有被其他程序占用（打开）"));
    EXPECT_EQ(namesIn(copies.path()), (std::vector<std::string>{"副本0_x.txt", "副本_x.txt"})) << "no ZIP is attempted";
    EXPECT_EQ(contentOf(x), "text");
}

// With ZIP on, the result is the copy name with .zip appended, and the plain copy does not remain.
// The archive holds one entry named like that plain copy, with the document's bytes.
TEST_F(CopyStoreTest, ZipCopiesReplaceThePlainCopy) {
    settings.setFlag(SettingKey::ZipCopies, true);
    const fs::path x = saved("x.txt", "zipped text");
    const fs::path zip = copies.path() / "副本_x.txt.zip";
    EXPECT_EQ(store.afterSave(x, false), zip);
    EXPECT_EQ(namesIn(copies.path()), std::vector<std::string>{"副本_x.txt.zip"});

    test::TempDir out;
    ZipResult unpacked = ZipArchive::extractAll(zip, out.path());
    ASSERT_TRUE(unpacked.ok) << unpacked.error;
    EXPECT_EQ(contentOf(out.path() / "副本_x.txt"), "zipped text");
}

// The document is set to 0600, and an older copy is left at 0644. Every mode must produce a copy
// at 0600. The three cases run one after another on the same store and folder.
TEST_F(CopyStoreTest, ACopyIsNeverReadableByMoreThanItsFile) {
    const fs::path diary = saved("diary.txt", "private");
    ::chmod(diary.c_str(), 0600);
    // A copy left readable by all from before is narrowed too.
    ASSERT_TRUE(writeFileAtomic(copies.path() / "副本_diary.txt", "old copy"));
    ::chmod((copies.path() / "副本_diary.txt").c_str(), 0644);
    struct Case {
        const char* what;
        bool separate;
        bool zip;
    } cases[] = {
        {"one copy per file", false, false}, {"copies with the time", true, false}, {"ZIP copies", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.setFlag(SettingKey::SeparateCopies, c.separate);
        settings.setFlag(SettingKey::ZipCopies, c.zip);
        const std::optional<fs::path> copy = store.afterSave(diary, false);
        ASSERT_TRUE(copy);
        // Only the ZIP case yields a path ending in .zip.
        EXPECT_EQ(c.zip, copy->extension() == ".zip");
        struct stat st {};
        ASSERT_EQ(::stat(copy->c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // After the three saves, no name starting with a dot is left in the folder.
    for (const std::string& name : namesIn(copies.path())) EXPECT_FALSE(name.starts_with(".")) << name;
}

// When fromArchive is true, the copy keeps the document's own name with no .zip added, and its
// bytes are not packed again, even with ZIP copies on.
TEST_F(CopyStoreTest, ADocumentFromAnArchiveIsCopiedButNotCompressedAgain) {
    settings.setFlag(SettingKey::ZipCopies, true);
    const fs::path a = saved("a.zip", "PK-bytes");
    EXPECT_EQ(store.afterSave(a, true), copies.path() / "副本_a.zip");
    EXPECT_EQ(namesIn(copies.path()), std::vector<std::string>{"副本_a.zip"});
    EXPECT_EQ(contentOf(copies.path() / "副本_a.zip"), "PK-bytes");
}

// If the .zip name is taken, the store tries the name with _0 before .zip and removes the plain
// copy. If both ZIP names are taken, it returns the plain copy's path, keeps that copy, and shows
// one message naming the first ZIP path.
TEST_F(CopyStoreTest, AZipThatCannotBeWrittenTriesTheZeroNameThenTellsAndKeepsThePlainCopy) {
    settings.setFlag(SettingKey::ZipCopies, true);
    const fs::path x = saved("x.txt", "text");
    fs::create_directory(copies.path() / "副本_x.txt.zip");
    EXPECT_EQ(store.afterSave(x, false), copies.path() / "副本_x.txt_0.zip");
    EXPECT_FALSE(fs::exists(copies.path() / "副本_x.txt"));
    EXPECT_TRUE(prompt.asked().empty());

    // The _0 archive is removed so that a directory can stand in its place for the second save.
    fs::remove(copies.path() / "副本_x.txt_0.zip");
    fs::create_directory(copies.path() / "副本_x.txt_0.zip");
    EXPECT_EQ(store.afterSave(x, false), copies.path() / "副本_x.txt");
    EXPECT_EQ(contentOf(copies.path() / "副本_x.txt"), "text") << "the uncompressed copy stays";
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].title, gbk("保存副本"));
    EXPECT_EQ(prompt.asked()[0].text, gbk("无法压缩副本到：" + (copies.path() / "副本_x.txt").string() +
                                          ".zip\r\n确认目标文件没有被其他程序占用（打开）"));
}

// An empty folder setting sends copies to a 副本 folder under DataRoot::userData(). The store
// creates that folder, because the fixture does not. The last check makes sure nothing landed at
// the filesystem root.
TEST_F(CopyStoreTest, AnEmptyFolderSettingUsesTheDataFolderNeverTheRoot) {
    settings.setText(SettingKey::CopiesFolder, "");
    const fs::path x = saved("x.txt", "text");
    const fs::path expected = DataRoot::userData() / "副本" / "副本_x.txt";
    EXPECT_EQ(store.afterSave(x, false), expected);
    EXPECT_EQ(contentOf(expected), "text");
    EXPECT_FALSE(fs::exists(fs::path("/") / "副本_x.txt"));
}

// The setting is given in ANSI with a backslash separator. It is resolved below home.path(), where
// the folder was made beforehand.
TEST_F(CopyStoreTest, ARelativeFolderSettingIsTakenBelowTheDataRoot) {
    fs::create_directories(home.path() / "备份" / "副本");
    settings.setText(SettingKey::CopiesFolder, gbk("备份\\副本"));
    const fs::path x = saved("x.txt", "text");
    EXPECT_EQ(store.afterSave(x, false), home.path() / "备份" / "副本" / "副本_x.txt");
}

// With copies off, afterSave returns nullopt and writes nothing. Even with an empty folder
// setting, it does not create the default folder.
TEST_F(CopyStoreTest, NothingHappensWhileCopiesAreOff) {
    settings.setFlag(SettingKey::SaveCopies, false);
    settings.setText(SettingKey::CopiesFolder, "");
    EXPECT_EQ(store.afterSave(saved("x.txt", "text"), false), std::nullopt);
    EXPECT_TRUE(namesIn(copies.path()).empty());
    EXPECT_FALSE(fs::exists(CopyStore::defaultFolder()));
}

// The session calls the store through its afterSave hook. The file is opened from GBK bytes, and
// the new text is set as UTF-8. The copy must then hold the GBK bytes of the new text, which are
// the bytes of the file as saved.
TEST_F(CopyStoreTest, EverySaveOfTheDocumentMakesItsCopy) {
    ScintillaWidget widget;
    EditorAccess editor{widget, settings};
    ScriptedFileDialog dialogs;
    DocumentSession session{
        editor, settings, prompt, dialogs,
        DocumentHooks{.afterSave = [this](const fs::path& p, bool fromArchive) { store.afterSave(p, fromArchive); }}};
    const fs::path x = saved("x.txt", gbk("旧"));
    ASSERT_TRUE(session.open(x, 0, OpenOrigin::User));
    editor.setTextUtf8("新的文字");
    ASSERT_TRUE(session.save());
    EXPECT_EQ(contentOf(copies.path() / "副本_x.txt"), gbk("新的文字"));
}

}  // namespace
}  // namespace qm
