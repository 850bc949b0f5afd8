/*
 * Drives SettingsWindowModel through scripted prompts, file dialogs and recording hooks inside a
 * test data home. It checks what reaches the SettingsStore, SetMe.txt, the Skins scheme files and
 * a HabitStore. Each test builds a model over the fixture's shared members and calls open to load
 * the file into the form. It then runs one action — confirm, back, restoreDefaults,
 * importSettings, exportSettings, chooseCodePage or clickCtrlHint. Afterwards it inspects the
 * prompts asked, the bytes on disk and the order of hook calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/CodePageList.h"
#include "settings/SettingsWindowModel.h"
#include "support/DataHome.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using K = SettingKey;

std::string A(const char* utf8) {
    return utf8ToAnsi(utf8);
}
// The path as the ANSI text that the model places into its messages.
std::string shown(const fs::path& p) {
    return utf8ToAnsi(p.string());
}

// Uses EXPECT, so a missing file yields empty bytes and the caller's comparison reports the
// failure too.
std::string fileBytes(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(readFile(path, bytes)) << path;
    return bytes;
}

std::string shippedDefaultFile() {
    return fileBytes(QM_TEST_DATA_DIR "/settings/SetMe-default.txt");
}

class SettingsWindowModelTest : public ::testing::Test {
protected:
    // Each hook appends a string to calls, so tests can compare both the order of the calls and
    // their arguments, for example "resize 25".
    void SetUp() override {
        fs::create_directories(DataRoot::userData());
        hooks.resizeTimeTree = [this](int n) { calls.push_back("resize " + std::to_string(n)); };
        hooks.applyAppearance = [this] { calls.push_back("appearance"); };
        hooks.setExchangeTimerPeriod = [this](int ms) { calls.push_back("timer " + std::to_string(ms)); };
        hooks.reloadDocument = [this] { calls.push_back("reload"); };
    }

    fs::path setMe() const { return DataRoot::userPath("SetMe.txt"); }
    // writeFileAtomic returns a result whose ok member tells whether the write succeeded.
    void writeSetMe(const char* utf8) { ASSERT_TRUE(writeFileAtomic(setMe(), A(utf8)).ok); }
    // A settings file holding the defaults with a few changes.
    void writeCustomSetMe() {
        SettingsStore custom = SettingsStore::withDefaults();
        // Sets TimeTreeSize to 100, PluginExchange on and code page 949 over the defaults. Later
        // tests rely on these values differing from the defaults, for instance a timer of 50
        // rather than 0.
        custom.parse(A("[Time树总数]100\r\n[你的名字]李四\r\n[路径自动检查]T\r\n[ANSI代码页]949"));
        ASSERT_TRUE(custom.save(setMe()));
    }
    size_t count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

    test::DataHome home;
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    SettingsWindowHooks hooks;
    std::vector<std::string> calls;
    SettingsStore store;  // as before the first load: everything off, 0 or empty
};

TEST_F(SettingsWindowModelTest, OpeningWithoutAFileWritesTheInitialStateByteForByte) {
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    // With no file, open writes the initial state, which must be identical to the shipped default
    // file.
    EXPECT_EQ(fileBytes(setMe()), shippedDefaultFile());
    EXPECT_EQ(store, SettingsStore::withDefaults());
    EXPECT_FALSE(store.fileMissing());
    EXPECT_EQ(model.form(), SettingsForm::initial());
    EXPECT_EQ(model.form().selectedIndex(K::AnsiCodePage), 2) << "936";
    // Opening prompts nothing and calls no hook.
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_TRUE(calls.empty());

    // An empty file counts as missing too.
    ASSERT_TRUE(writeFileAtomic(setMe(), "").ok);
    model.open();
    EXPECT_EQ(fileBytes(setMe()), shippedDefaultFile());
}

TEST_F(SettingsWindowModelTest, OpeningWithAFileShowsTheStoreAndWritesNothing) {
    writeCustomSetMe();
    const std::string before = fileBytes(setMe());
    SettingsWindowModel model(store, prompt, files, hooks);
    // A value typed before open is replaced by the file's value, so open rebuilds the form from
    // the store.
    model.form().setText(K::UserName, A("旧的字段"));
    model.open();
    EXPECT_EQ(model.form().text(K::TimeTreeSize), "100");
    EXPECT_EQ(model.form().text(K::UserName), A("李四"));
    EXPECT_TRUE(model.form().checked(K::PluginExchange));
    EXPECT_EQ(model.form().selectedIndex(K::AnsiCodePage), CodePageList::indexOf(949));
    // Opening an existing file writes nothing back to it.
    EXPECT_EQ(fileBytes(setMe()), before);
}

TEST_F(SettingsWindowModelTest, OpeningLoadsTheColourSchemeOnlyWhenSchemesAreUsed) {
    fs::create_directories(DataRoot::userPath("Skins"));
    // The scheme file holds three comma-separated values followed by a line break.
    ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("Skins") / "暗色.color", "12,-30,7\r\n").ok);
    SettingsStore custom = SettingsStore::withDefaults();
    custom.setText(K::ColourSchemeName, A("暗色"));
    ASSERT_TRUE(custom.save(setMe()));

    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    // UseColourScheme is off in the saved file, so open leaves the form's scheme values empty.
    EXPECT_EQ(model.form().schemeValues(), ColourSchemeValues{});

    custom.setFlag(K::UseColourScheme, true);
    ASSERT_TRUE(custom.save(setMe()));
    model.open();
    EXPECT_EQ(model.form().schemeValues(), (ColourSchemeValues{12, -30, 7}));
}

// Confirm copies the form into the store. It writes the scheme file, then SetMe.txt, then calls
// the hooks in a fixed order.
TEST_F(SettingsWindowModelTest, ConfirmWritesSchemeAndSettingsThenTellsTheProgram) {
    writeCustomSetMe();
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    model.form().setText(K::ColourSchemeName, A("我的方案"));
    model.form().setSchemeValues({1, -2, 3});
    model.form().setText(K::TimeTreeSize, "25");
    model.form().setColour(K::TextColour, 0x00112233);
    model.form().setText(K::Signature, A("一\r\n二"));

    EXPECT_EQ(model.confirm(), SettingsOutcome::Close);
    EXPECT_TRUE(prompt.asked().empty());
    // The scheme values are written comma-separated with no trailing line break.
    EXPECT_EQ(fileBytes(DataRoot::userPath("Skins") / "我的方案.color"), "1,-2,3");

    SettingsStore onDisk;
    onDisk.load(setMe());
    EXPECT_EQ(onDisk, store);
    EXPECT_EQ(onDisk.integer(K::TimeTreeSize), 25);
    EXPECT_EQ(onDisk.integer(K::TextColour), 0x00112233);
    EXPECT_EQ(onDisk.text(K::ColourSchemeName), A("我的方案"));
    // The signature's CRLF goes to disk as the line-break marker.
    EXPECT_NE(fileBytes(setMe()).find(A("[签名]一//*换行符*//二")), std::string::npos);
    // The resize argument follows TimeTreeSize. The timer period is 50 while PluginExchange is on
    // and 0 once it is turned off.
    EXPECT_EQ(calls, (std::vector<std::string>{"resize 25", "appearance", "timer 50"}));

    calls.clear();
    model.form().setChecked(K::PluginExchange, false);
    EXPECT_EQ(model.confirm(), SettingsOutcome::Close);
    EXPECT_EQ(calls.back(), "timer 0") << "the exchange stops";
}

// The two switches kept in Habit.ini beside the encoding settings: on
// unless turned off, kept only by "确认", never lines of SetMe.txt.
TEST_F(SettingsWindowModelTest, HabitSwitchesLiveInHabitsAndFollowConfirm) {
    struct Switch {
        const char* key;
        // Member and function pointers let one loop check both switches the same way.
        bool (SettingsWindowModel::*shown)() const;
        void (SettingsWindowModel::*set)(bool);
        bool (*stored)(const HabitStore&);
    };
    const Switch switches[] = {
        {"按内容识别编码", &SettingsWindowModel::contentDetection, &SettingsWindowModel::setContentDetection,
         &contentDetection},
        {"新文档用UTF8和LF", &SettingsWindowModel::unixNewDocuments, &SettingsWindowModel::setUnixNewDocuments,
         &unixNewDocuments},
    };
    EXPECT_EQ(SettingsWindowModel::contentDetectionCaption(), A("按内容识别编码"));
    EXPECT_EQ(SettingsWindowModel::unixNewDocumentsCaption(), A("新文档用 UTF-8 (无BOM) + LF 换行"));
    writeCustomSetMe();
    for (size_t i = 0; i < std::size(switches); ++i) {
        const Switch& sw = switches[i];
        SCOPED_TRACE(sw.key);
        // Each switch gets its own habit file, so the first switch's stored value cannot affect
        // the second.
        HabitStore habits(home.path() / ("habits" + std::to_string(i) + ".ini"));
        SettingsWindowModel model(store, prompt, files, hooks, &habits);
        model.open();
        EXPECT_TRUE((model.*sw.shown)()) << "on unless turned off";

        (model.*sw.set)(false);
        model.back();  // "返回" keeps nothing
        // back keeps nothing, so the stored switch is still on.
        EXPECT_TRUE(sw.stored(habits));

        model.open();
        // confirm stays open without a scheme name, so one is set before confirming.
        model.form().setText(K::ColourSchemeName, A("方案"));
        (model.*sw.set)(false);
        EXPECT_EQ(model.confirm(), SettingsOutcome::Close);
        EXPECT_FALSE(sw.stored(habits));
        // The switch is stored as "0" under its key in the QUILLMERE section.
        EXPECT_EQ(habits.read(A("QUILLMERE"), A(sw.key)), "0");
        // SetMe.txt keeps its layout: the switch is not one of its lines.
        EXPECT_EQ(fileBytes(setMe()).find(A(sw.key)), std::string::npos);

        model.open();
        EXPECT_FALSE((model.*sw.shown)());
    }
    // With content detection turned off in the first habit file, detectRule reads MarkOnly.
    EXPECT_EQ(detectRule(HabitStore(home.path() / "habits0.ini")), DetectRule::MarkOnly);
}

TEST_F(SettingsWindowModelTest, DocumentCodePageNeverChangesTheProgramsOwnFiles) {
    // "10002 BIG5" chosen for documents: SetMe.txt, scheme file names and
    // everything else the program writes for itself stay GBK.
    writeCustomSetMe();
    // The system code page is switched to 10002 to show that the program's own files do not follow
    // it. It is set back to 936 before the checks read the files.
    TextCodec::setSystemCodePage(10002);
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    model.chooseCodePage(CodePageList::indexOf(10002));
    model.form().setText(K::UserName, utf8ToAnsi("張三"));
    model.form().setText(K::ColourSchemeName, utf8ToAnsi("简体方案"));
    EXPECT_EQ(model.confirm(), SettingsOutcome::Close);
    TextCodec::setSystemCodePage(936);

    const std::string gbkName = "\x8F\x88\xC8\xFD";  // 張三 in GBK
    EXPECT_NE(fileBytes(setMe()).find(A("[你的名字]") + gbkName), std::string::npos);
    EXPECT_TRUE(fs::exists(DataRoot::userPath("Skins") / "简体方案.color"));
    // The Skins folder holds only the one scheme file, so no second copy was written under a
    // differently encoded name.
    EXPECT_EQ(std::distance(fs::directory_iterator(DataRoot::userPath("Skins")), fs::directory_iterator()), 1);
    SettingsStore onDisk;
    onDisk.load(setMe());
    EXPECT_EQ(onDisk.integer(K::AnsiCodePage), 10002);
    EXPECT_EQ(ansiToUtf8(onDisk.text(K::UserName)), "張三");
}

TEST_F(SettingsWindowModelTest, ConfirmWithoutASchemeNameStaysOpen) {
    writeCustomSetMe();
    const std::string before = fileBytes(setMe());
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    // An empty scheme name makes confirm stop before anything is copied or written.
    model.form().setText(K::ColourSchemeName, "");
    model.form().setText(K::UserName, A("未确认"));

    EXPECT_EQ(model.confirm(), SettingsOutcome::StayOpen);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::Message);
    EXPECT_EQ(prompt.asked()[0].text, A("请输入色彩方案的名称"));
    EXPECT_EQ(prompt.asked()[0].title, A("错误"));
    // The file, the store's UserName and the hooks are all untouched, so the name check runs
    // before the store is changed.
    EXPECT_EQ(fileBytes(setMe()), before);
    EXPECT_EQ(store.text(K::UserName), A("李四"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SettingsWindowModelTest, ConfirmWhenTheSchemeCannotBeWrittenNamesTheFile) {
    writeCustomSetMe();
    const std::string before = fileBytes(setMe());
    // A file sitting where the Skins folder should be makes every scheme write fail. The names
    // after the first also cover a path that climbs out of the folder and a colon.
    ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("Skins"), "a file in the folder's place").ok);

    // The folder in the way, then names that are no plain file name.
    for (const char* name : {"色彩方案1", "../../逃出", "a:b"}) {
        SettingsWindowModel model(store, prompt, files, hooks);
        model.open();
        model.form().setText(K::ColourSchemeName, A(name));
        const size_t asked = prompt.asked().size();

        EXPECT_EQ(model.confirm(), SettingsOutcome::StayOpen) << name;
        ASSERT_EQ(prompt.asked().size(), asked + 1);
        // The message ends with the full path that the model tried to write.
        const std::string expected = A("检查文件名是否有特殊字符:\r\n\"\\/?*|<>等\r\n\r\n") +
                                     shown(DataRoot::userData() / "Skins" / (std::string(name) + ".color"));
        EXPECT_EQ(prompt.asked().back().text, expected) << name;
        EXPECT_EQ(prompt.asked().back().title, A("保存错误"));
    }
    EXPECT_EQ(fileBytes(setMe()), before);
    // The climbing name must not create a file outside the data folder.
    EXPECT_FALSE(fs::exists(home.path() / "逃出.color"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SettingsWindowModelTest, DefaultsAskFirstThenRebuildFromTheInitialState) {
    writeCustomSetMe();
    const std::string before = fileBytes(setMe());
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();

    // Cancel, and N (which the Ok/Cancel layout also answers), change nothing.
    prompt.answerConfirm(ConfirmResult::Cancel);
    prompt.answerConfirm(ConfirmResult::No);
    EXPECT_EQ(model.restoreDefaults(), SettingsOutcome::StayOpen);
    EXPECT_EQ(model.restoreDefaults(), SettingsOutcome::StayOpen);
    EXPECT_EQ(fileBytes(setMe()), before);
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::Confirm);
    EXPECT_EQ(prompt.asked()[0].text, A("确认还原为默认设置。当前设置将被覆盖。"));
    EXPECT_EQ(prompt.asked()[0].title, A("确认"));
    EXPECT_EQ(prompt.asked()[0].layout, ConfirmLayout::OkCancel);

    // The store's ShowLineNumbers is turned off beforehand, so the rebuild is shown to reset even
    // the key the form has no control for.
    store.setFlag(K::ShowLineNumbers, false);  // hidden from the margin's menu earlier
    prompt.answerConfirm(ConfirmResult::Ok);
    EXPECT_EQ(model.restoreDefaults(), SettingsOutcome::Rebuilt);
    EXPECT_EQ(fileBytes(setMe()), shippedDefaultFile());
    EXPECT_EQ(model.form(), SettingsForm::initial());
    EXPECT_EQ(store, SettingsStore::withDefaults());
}

TEST_F(SettingsWindowModelTest, DefaultsWhenTheFileCannotBeDeleted) {
    // A folder with content in the file's place cannot be deleted as a file.
    fs::create_directories(setMe() / "inside");
    SettingsWindowModel model(store, prompt, files, hooks);
    // Yes is accepted as agreement, so the failure comes from the delete; the second prompt is the
    // error.
    prompt.answerConfirm(ConfirmResult::Yes);

    EXPECT_EQ(model.restoreDefaults(), SettingsOutcome::StayOpen);
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[1].text, A("无法删除员配置文件：") + shown(setMe()) + A("\r\n请手动删除"));
    EXPECT_EQ(prompt.asked()[1].title, A("错误"));
    EXPECT_TRUE(fs::is_directory(setMe()));
}

TEST_F(SettingsWindowModelTest, ImportCopiesTheChosenFileUnchangedAndRebuilds) {
    writeCustomSetMe();
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();

    // The imported text has a header line and an unknown key, which the copy must keep as they
    // are.
    const fs::path source = home / "别人的配置.Tovra";
    const std::string imported = A("任意的头\r\n[你的名字]王五\r\n[Time树总数]15\r\n[未知键]x\r\n[ANSI代码页]10002");
    ASSERT_TRUE(writeFileAtomic(source, imported).ok);

    // A nullopt answer means the dialog was cancelled, and nothing changes.
    files.answer(std::nullopt);
    EXPECT_EQ(model.importSettings(), SettingsOutcome::StayOpen) << "cancelled";
    files.answer(source);
    EXPECT_EQ(model.importSettings(), SettingsOutcome::Rebuilt);

    EXPECT_EQ(fileBytes(setMe()), imported) << "copied unchanged";
    EXPECT_EQ(store.text(K::UserName), A("王五"));
    EXPECT_EQ(store.integer(K::TimeTreeSize), 15);
    // PluginExchange was on in the old file. The imported file lacks it, so it takes its default,
    // off.
    EXPECT_FALSE(store.flag(K::PluginExchange)) << "keys the file lacks take their defaults, as for a damaged file";
    EXPECT_EQ(model.form().text(K::UserName), A("王五"));
    EXPECT_EQ(model.form().text(K::TimeTreeSize), "15");
    // 10002 is the fourth code-page entry, so its index is 3.
    EXPECT_EQ(model.form().selectedIndex(K::AnsiCodePage), 3);
    ASSERT_EQ(files.asked().size(), 2u);
    EXPECT_EQ(files.asked()[1].kind, ScriptedFileDialog::Kind::Open);
    EXPECT_EQ(files.asked()[1].filter, A("纯文本（*.TXT）|*.TXT|Tovra配方（*.Tovra）|*.Tovra|任意（*.*）|*.*"));
    EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(SettingsWindowModelTest, ImportFailureNamesBothFiles) {
    writeCustomSetMe();
    const std::string before = fileBytes(setMe());
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    const fs::path missing = home / "不存在.txt";
    // The chosen file does not exist, so the copy fails; the message names the new and the old
    // file.
    files.answer(missing);

    EXPECT_EQ(model.importSettings(), SettingsOutcome::StayOpen);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text,
              A("无法用新配置替换旧配置\r\n新配置：") + shown(missing) + A("\r\n旧配置：") + shown(setMe()));
    EXPECT_EQ(prompt.asked()[0].title, A("错误"));
    EXPECT_EQ(fileBytes(setMe()), before);
}

TEST_F(SettingsWindowModelTest, ExportSavesTheWindowFirstThenWritesTheFileText) {
    writeCustomSetMe();
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    model.form().setText(K::UserName, A("导出者"));
    const fs::path target = home / "导出.txt";

    files.answer(std::nullopt);
    // Even a cancelled export first copies the form into the store.
    EXPECT_EQ(model.exportSettings(), SettingsOutcome::StayOpen);
    EXPECT_EQ(store.text(K::UserName), A("导出者")) << "the window is copied into the store before the dialog";
    EXPECT_FALSE(fs::exists(target));

    model.form().setText(K::UserOrganisation, A("工作室"));
    files.answer(target);
    EXPECT_EQ(model.exportSettings(), SettingsOutcome::StayOpen);
    // The target matches SetMe.txt and the store's serialization, so export saves the settings
    // file first and then writes the same text.
    EXPECT_EQ(fileBytes(target), fileBytes(setMe()));
    EXPECT_EQ(fileBytes(target), store.serialize());
    EXPECT_NE(fileBytes(target).find(A("[你的组织或工作室名]工作室")), std::string::npos);
    EXPECT_EQ(files.asked().back().kind, ScriptedFileDialog::Kind::Save);
    EXPECT_EQ(files.asked().back().filter, SettingsWindowModel::fileFilter());
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_TRUE(calls.empty());

    // A target in a folder that does not exist makes the write fail, and the model reports it.
    files.answer(home / "没有的文件夹" / "x.txt");
    model.exportSettings();
    ASSERT_EQ(prompt.asked().size(), 1u) << "a failed export is reported";
}

TEST_F(SettingsWindowModelTest, AtOnceControlsChangeMemoryOnlyAndBackUndoesTheRest) {
    writeCustomSetMe();
    const std::string before = fileBytes(setMe());
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();

    // This control changes the store at once, before any confirm.
    model.clickCtrlHint(false);
    EXPECT_FALSE(store.flag(K::SafetyCheck));
    EXPECT_FALSE(model.form().checked(K::SafetyCheck));

    // Choosing a code page changes the store immediately and reloads the document once.
    model.chooseCodePage(CodePageList::indexOf(10002));
    EXPECT_EQ(store.integer(K::AnsiCodePage), 10002);
    EXPECT_EQ(count("reload"), 1u);

    model.form().setText(K::UserName, A("不保存"));
    // back copies nothing from the form. It reloads the document again because a code page was
    // chosen, and calls appearance once.
    EXPECT_EQ(model.back(), SettingsOutcome::Close);
    EXPECT_EQ(count("reload"), 2u) << "back reads the document once more";
    EXPECT_EQ(count("appearance"), 1u);
    EXPECT_EQ(store.text(K::UserName), A("李四")) << "back copies nothing";
    EXPECT_EQ(fileBytes(setMe()), before);
}

TEST_F(SettingsWindowModelTest, BackWithoutACodePageChoiceReadsNothingAgain) {
    writeCustomSetMe();
    SettingsWindowModel model(store, prompt, files, hooks);
    model.open();
    EXPECT_EQ(model.back(), SettingsOutcome::Close);
    // With no code-page choice, back only reapplies the appearance.
    EXPECT_EQ(calls, std::vector<std::string>{"appearance"});
}

TEST_F(SettingsWindowModelTest, ListsFromTheDataFolder) {
    fs::create_directories(DataRoot::userPath("Skins/ICO"));
    fs::create_directories(DataRoot::userPath("UI/文本配色方案"));
    // Subfolders and files with other extensions are in place to check that the lists skip them.
    for (const char* name :
         {"Skins/色彩方案1.color", "Skins/暗.color", "Skins/readme.txt", "UI/蓝调.ini", "UI/a.ini", "UI/b.txt"})
        ASSERT_TRUE(writeFileAtomic(DataRoot::userPath(name), "0,0,0").ok);

    std::vector<std::string> schemes;
    for (const std::string& e : SettingsWindowModel::colourSchemeEntries()) schemes.push_back(ansiToUtf8(e));
    // Three fixed action entries come first, followed by the two .color files without their
    // extension, in any order.
    ASSERT_EQ(schemes.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(schemes.begin(), schemes.begin() + 3),
              (std::vector<std::string>{"[新建......]", "[保存当前]", "[删除当前]"}));
    EXPECT_EQ(std::set<std::string>(schemes.begin() + 3, schemes.end()), (std::set<std::string>{"色彩方案1", "暗"}));

    std::vector<std::string> skins;
    for (const std::string& e : SettingsWindowModel::uiSkinEntries()) skins.push_back(ansiToUtf8(e));
    // The "[不使用]" entry comes first, followed by the two .ini files without their extension; b.txt
    // is left out.
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[0], "[不使用]");
    EXPECT_EQ(std::set<std::string>(skins.begin() + 1, skins.end()), (std::set<std::string>{"蓝调", "a"}));
}

}  // namespace
}  // namespace qm
