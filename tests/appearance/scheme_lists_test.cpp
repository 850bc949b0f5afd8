/*
 * Drives SettingsWindowModel's three lists, text colour schemes, UI skins and colour schemes, and
 * checks WindowHabits' opacity rule. Each test gets a fresh data home and a model opened on a
 * default SettingsStore, with a scripted prompt that records every question and answers
 * confirmations, a scripted file dialog, and a hook that records each skin the window is told to
 * show. Choosing an entry passes its index and its ANSI text. Choices change only model.form();
 * the store changes when confirm() succeeds.
 */
#include <gtest/gtest.h>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/ColourSchemeFile.h"
#include "settings/SettingsWindowModel.h"
#include "settings/TextColourScheme.h"
#include "settings/WindowHabits.h"
#include "support/DataHome.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using K = SettingKey;
using Kind = ScriptedPrompt::Kind;

// Converts UTF-8 literals to the ANSI bytes that list entries, file contents and prompt texts use.
std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}

// List positions: the three bracketed commands come first, so the first scheme name sits at index
// 3.
constexpr int kNew = 0, kSave = 1, kDelete = 2, kFirstName = 3;

class SchemeListsTest : public ::testing::Test {
protected:
    // open() fills the form from the store before each test, so form values start as the store's.
    void SetUp() override { model.open(); }
    fs::path textScheme(const char* utf8) const {
        return DataRoot::userPath("UI") / "文本配色方案" / (std::string(utf8) + ".txt");
    }
    // Skins are .ini files in the user UI folder; the folder is created first since the write
    // needs it.
    void writeSkin(const char* nameUtf8, const char* bodyUtf8) {
        fs::create_directories(DataRoot::userPath("UI"));
        ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("UI") / (std::string(nameUtf8) + ".ini"), A(bodyUtf8)).ok);
    }
    // Prepends the section header the scheme parser needs, so a body of "" still gives a readable,
    // empty scheme.
    void writeTextScheme(const char* nameUtf8, const char* bodyUtf8) {
        fs::create_directories(textScheme(nameUtf8).parent_path());
        ASSERT_TRUE(writeFileAtomic(textScheme(nameUtf8), A("[文本配色方案]\r\n") + A(bodyUtf8)).ok);
    }

    test::DataHome home;
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    std::vector<std::string> shownSkins;
    // An empty string is recorded when the window is told to show no skin.
    SettingsWindowHooks hooks{.applyUiSkin = [this](std::string_view file) { shownSkins.emplace_back(file); }};
    SettingsStore store;
    // Members are built in declaration order, so the store, prompt, dialog and hooks already exist
    // when the model is given references to them.
    SettingsWindowModel model{store, prompt, files, hooks};
};

// Entries are the three commands followed by the scheme file names without ".txt".
TEST_F(SchemeListsTest, TheTextSchemeListStartsWithItsThreeCommands) {
    writeTextScheme("夜间", "");
    writeTextScheme("亮色", "");
    EXPECT_EQ(SettingsWindowModel::textSchemeEntries(),
              (std::vector<std::string>{A("[新建......]"), A("[保存当前]"), A("[删除当前]"), A("亮色"), A("夜间")}));
}

// Without a name, saving returns false and raises one error; with a name the file equals the
// form's serialized scheme, and the prompt count staying at 1 shows success asks nothing.
TEST_F(SchemeListsTest, SavingNeedsANameAndWritesTheSixteenControls) {
    EXPECT_FALSE(model.chooseTextSchemeEntry(kSave, A("[保存当前]")));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, A("请输入文本配色方案的名称"));
    EXPECT_EQ(prompt.asked()[0].title, A("错误"));

    model.form().setColour(K::TextColour, 42);
    model.setTextSchemeName(A("我的"));
    EXPECT_TRUE(model.chooseTextSchemeEntry(kSave, A("[保存当前]")));
    std::string bytes;
    ASSERT_TRUE(readFile(textScheme("我的"), bytes));
    EXPECT_EQ(bytes, TextColourScheme::fromForm(model.form()).serialize());
    EXPECT_EQ(TextColourScheme::parse(bytes).number(K::TextColour), 42);
    EXPECT_EQ(prompt.asked().size(), 1u);
}

// A name with '/' cannot become a file; rfind(..., 0) == 0 checks the message starts with the list
// of forbidden characters.
TEST_F(SchemeListsTest, AFailedSaveNamesTheCharactersAFileNameCannotHold) {
    model.setTextSchemeName(A("a/b"));
    model.chooseTextSchemeEntry(kSave, A("[保存当前]"));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].title, A("保存错误"));
    EXPECT_EQ(prompt.asked()[0].text.rfind(A("检查文件名是否有特殊字符:") + "\r\n\"\\/?*|<>" + A("等"), 0), 0u);
}

// Cancel must leave both the file and the result false; only Ok deletes.
TEST_F(SchemeListsTest, DeletingAsksFirst) {
    writeTextScheme("旧", "设置xUI_字体颜色=1\r\n");
    model.setTextSchemeName(A("旧"));
    prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_FALSE(model.chooseTextSchemeEntry(kDelete, A("[删除当前]")));
    EXPECT_TRUE(fs::exists(textScheme("旧")));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, A("确认删除 旧 吗？"));
    EXPECT_EQ(prompt.asked()[0].title, A("确认"));

    prompt.answerConfirm(ConfirmResult::Ok);
    EXPECT_TRUE(model.chooseTextSchemeEntry(kDelete, A("[删除当前]")));
    EXPECT_FALSE(fs::exists(textScheme("旧")));
}

// Choosing a name copies the file's values into the form; a key the file lacks shows 0 rather than
// keeping the earlier value.
TEST_F(SchemeListsTest, NewClearsTheNameAndChoosingLoadsTheControls) {
    writeTextScheme("深色", "设置xUI_字体颜色=16777215\r\n设置xUI_字体大小=14\r\n设置xUI_字体加粗=t\r\n");
    model.setTextSchemeName(A("别的"));
    model.chooseTextSchemeEntry(kNew, A("[新建......]"));
    EXPECT_EQ(model.textSchemeName(), "");

    model.chooseTextSchemeEntry(kFirstName, A("深色"));
    EXPECT_EQ(model.textSchemeName(), A("深色"));
    EXPECT_EQ(model.form().colour(K::TextColour), 16777215);
    EXPECT_EQ(model.form().text(K::FontSize), "14");
    EXPECT_TRUE(model.form().checked(K::FontBold));
    EXPECT_EQ(model.form().colour(K::BackgroundColour), 0) << "missing in the file";
    // Only the window changed: the settings wait for 确认.
    EXPECT_NE(store.integer(K::TextColour), 16777215);
}

// A skin is shown through the hook at once as "<name>.ini", while the form holds the name without
// the extension.
TEST_F(SchemeListsTest, ChoosingASkinShowsItAtOnceAndTicksTheBox) {
    writeSkin("竹", "[个性化]\r\n主窗口标题=竹\r\n");
    model.chooseUiSkin(A("竹"));
    EXPECT_TRUE(model.form().checked(K::UseUiSkin));
    EXPECT_EQ(model.form().text(K::UiSkinFile), A("竹"));
    EXPECT_EQ(shownSkins, std::vector<std::string>{A("竹.ini")});

    model.chooseUiSkin(A("[不使用]"));
    EXPECT_FALSE(model.form().checked(K::UseUiSkin));
    EXPECT_EQ(shownSkins.back(), "");

    // 确认 stores the choice as the file name with ".ini".
    model.chooseUiSkin(A("竹"));
    model.form().setText(K::ColourSchemeName, A("色彩方案1"));
    ASSERT_EQ(model.confirm(), SettingsOutcome::Close);
    EXPECT_TRUE(store.flag(K::UseUiSkin));
    EXPECT_EQ(store.text(K::UiSkinFile), A("竹.ini"));
}

// An empty scheme name or one whose file is missing leaves the text colours as they were and
// clears the scheme name; only an existing scheme loads.
TEST_F(SchemeListsTest, ASkinWithoutASchemeLeavesTheTextColoursAlone) {
    writeTextScheme("夜间", "设置xUI_字体颜色=255\r\n");
    writeSkin("无配色", "[配色]\r\n配色方案=\r\n");
    writeSkin("有配色", "[配色]\r\n配色方案=夜间\r\n");
    writeSkin("配色已删", "[配色]\r\n配色方案=不存在\r\n");
    const SettingsForm before = model.form();

    model.chooseUiSkin(A("无配色"));
    EXPECT_EQ(model.form().colour(K::TextColour), before.colour(K::TextColour));
    model.chooseUiSkin(A("配色已删"));
    EXPECT_EQ(model.form().colour(K::TextColour), before.colour(K::TextColour));
    EXPECT_EQ(model.textSchemeName(), "");

    model.chooseUiSkin(A("有配色"));
    EXPECT_EQ(model.form().colour(K::TextColour), 255);
    EXPECT_EQ(model.textSchemeName(), A("夜间"));
}

// The form's values are the slider positions offset from 181 and 101: 181 - 181 = 0 and 181 - 101
// = 80, giving {0, 80, 80} after [新建......].
TEST_F(SchemeListsTest, TheColourSchemeListsCommands) {
    // [新建......]: every slider at position 181 and no name.
    model.form().setText(K::ColourSchemeName, A("色彩方案1"));
    model.chooseColourSchemeEntry(kNew, A("[新建......]"));
    EXPECT_EQ(model.form().text(K::ColourSchemeName), "");
    EXPECT_EQ(model.form().schemeValues(), (ColourSchemeValues{181 - 181, 181 - 101, 181 - 101}));

    // [保存当前] needs a name.
    model.chooseColourSchemeEntry(kSave, A("[保存当前]"));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, A("请输入色彩方案的名称"));
    EXPECT_EQ(prompt.asked()[0].title, A("错误"));

    model.form().setText(K::ColourSchemeName, A("暖"));
    model.form().setSchemeValues({-20, 5, 7});
    EXPECT_TRUE(model.chooseColourSchemeEntry(kSave, A("[保存当前]")));
    std::string bytes;
    ASSERT_TRUE(readFile(ColourSchemeFile::path(A("暖")), bytes));
    // A saved colour scheme is the three values joined by commas, with no line end.
    EXPECT_EQ(bytes, "-20,5,7");

    // A scheme's name loads it.
    model.form().setSchemeValues({});
    model.chooseColourSchemeEntry(kFirstName, A("暖"));
    EXPECT_EQ(model.form().schemeValues(), (ColourSchemeValues{-20, 5, 7}));

    // [删除当前] asks, deletes and shows 0,0,0.
    prompt.answerConfirm(ConfirmResult::Ok);
    EXPECT_TRUE(model.chooseColourSchemeEntry(kDelete, A("[删除当前]")));
    EXPECT_EQ(prompt.asked().back().text, A("确认删除 暖 吗？"));
    EXPECT_FALSE(fs::exists(ColourSchemeFile::path(A("暖"))));
    // After deleting, the sliders show all zeros.
    EXPECT_EQ(model.form().schemeValues(), ColourSchemeValues{});
}

// A damaged .color file: what the sliders show.
TEST_F(SchemeListsTest, DamagedColourSchemesShowWhatCanBeRead) {
    const struct {
        const char* bytes;
        ColourSchemeValues shown;
    } cases[] = {
        {"", {0, 0, 0}},
        {"1,2", {1, 2, 0}},
        {"a,b,c", {0, 0, 0}},
        {"5,6,7\r\n8,9,10", {5, 6, 7}},
        {"99999999999,-99999999999,300", {181, -101, 101}},
        {",,,,,", {0, 0, 0}},
    };
    fs::create_directories(DataRoot::userPath("Skins"));
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFileAtomic(ColourSchemeFile::path("x"), c.bytes).ok);
        const auto read = ColourSchemeFile::read("x");
        ASSERT_TRUE(read) << c.bytes;
        EXPECT_EQ(*read, c.shown) << c.bytes;
    }
}

// typedPercent raises values under 10 to 10 and gives nothing for non-numbers; opacityOf scales
// percent to 0-255 and drops the fraction: 10 gives 25.5 -> 25, 55 gives 140.25 -> 140.
TEST(OpacityTest, ACustomValueBelowTenIsRaisedToTen) {
    const struct {
        const char* typed;
        std::optional<int> stored;
        int opacity;  // of 255
    } cases[] = {{"5", 10, 25}, {"10", 10, 25}, {"55", 55, 140}, {"100", 100, 255}, {"abc", std::nullopt, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(WindowHabits::typedPercent(c.typed), c.stored) << c.typed;
        if (c.stored) {
            EXPECT_EQ(WindowHabits::opacityOf(*c.stored), c.opacity) << c.typed;
        }
    }
}

}  // namespace
}  // namespace qm
