/*
 * Checks the settings window and its helpers against a scratch data folder. SetUp writes two
 * colour schemes, a UI skin and a SetMe.txt with non-default values, and points every hook at
 * `calls`, so a test can assert which side effects ran and in which order. Controls are looked up
 * by object name, which is the setting definition's name, or by button caption. Later tests cover
 * the file dialog's filter conversion, the order of colour bytes, the shell tool windows under
 * redirected XDG folders, the text-scheme list and choosing a UI skin.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <cstdlib>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/CodePageList.h"
#include "settings/HabitStore.h"
#include "settings/SettingControls.h"
#include "support/DataHome.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/ColourRef.h"
#include "ui/QtFileDialog.h"
#include "ui/SettingsWindow.h"
#include "ui/ShellToolWindows.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using K = SettingKey;

using test::application;

// Converts UTF-8 literals into the ANSI bytes the settings files hold on disk, so expected file
// contents can be written readably.
std::string A(const char* utf8) {
    return utf8ToAnsi(utf8);
}
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Records a non-fatal failure when the file cannot be read but still returns the string, so the
// comparison that follows fails too instead of the test stopping.
std::string fileBytes(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(readFile(path, bytes)) << path;
    return bytes;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        fs::create_directories(DataRoot::userPath("Skins"));
        fs::create_directories(DataRoot::userPath("UI"));
        ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("Skins/色彩方案1.color"), "0,0,0").ok);
        ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("Skins/暖色.color"), "20,-5,9").ok);
        ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("UI/蓝调.ini"), "").ok);

        SettingsStore custom = SettingsStore::withDefaults();
        custom.parse(
            A("[路径自动检查]T\r\n[Time树总数]100\r\n[字体颜色]1193046\r\n[ANSI代码页]949"
              "\r\n[签名]甲//*换行符*//乙\r\n[UISkin皮肤文件名]蓝调.ini"));
        ASSERT_TRUE(custom.save(setMe()));

        // Each hook appends one line to calls, with the number for hooks that take one, so a test
        // compares the whole sequence at once.
        hooks.resizeTimeTree = [this](int n) { calls.push_back("resize " + std::to_string(n)); };
        hooks.applyAppearance = [this] { calls.push_back("appearance"); };
        hooks.setExchangeTimerPeriod = [this](int ms) { calls.push_back("timer " + std::to_string(ms)); };
        hooks.reloadDocument = [this] { calls.push_back("reload"); };
    }

    fs::path setMe() const { return DataRoot::userPath("SetMe.txt"); }

    // Finds a control by the setting definition's name. When the control is absent, it adds a
    // non-fatal failure naming the key and returns null.
    template <class W>
    static W* child(const QWidget& window, SettingKey key) {
        W* w = window.findChild<W*>(u(settingDefinition(key).name));
        EXPECT_NE(w, nullptr) << settingDefinition(key).name;
        return w;
    }
    // Matches the visible caption, not the accessible name; the first button with that caption
    // wins.
    static QPushButton* button(const QWidget& window, const char* text) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == u(text)) return b;
        ADD_FAILURE() << text;
        return nullptr;
    }

    test::DataHome home;
    ScriptedPrompt prompt;
    ScriptedFileDialog files;
    SettingsWindowHooks hooks;
    std::vector<std::string> calls;
    // Starts empty. Opening the window fills it from SetMe.txt, which is why the first test sees
    // the file's values and the edit test can compare it with a fresh load.
    SettingsStore store;
};

TEST_F(SettingsWindowTest, OpeningShowsTheStoredSettingsInEveryKindOfControl) {
    SettingsWindow window(store, prompt, files, hooks);
    window.openWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), u("全局设置"));

    // Every key but the line-number margin has its control.
    for (const SettingDefinition& def : settingDefinitions())
        if (def.key != K::ShowLineNumbers) {
            EXPECT_NE(window.findChild<QWidget*>(u(def.name)), nullptr) << def.name;
        }

    EXPECT_TRUE(child<QCheckBox>(window, K::PluginExchange)->isChecked());
    EXPECT_EQ(child<QCheckBox>(window, K::PluginExchange)->text(), u("文件式交互"));
    // 100 comes from SetMe.txt, while 2048 is the default threshold.
    EXPECT_EQ(child<QComboBox>(window, K::TimeTreeSize)->currentText(), u("100"));
    EXPECT_EQ(child<QComboBox>(window, K::LargeFileThreshold)->currentText(), u("2048"));
    // Code page 949 from the file shows with its name. Entry 2 is the default 936, the index the
    // defaults test returns to.
    EXPECT_EQ(child<QComboBox>(window, K::AnsiCodePage)->currentText(), u("949 EUC-KR"));
    EXPECT_EQ(child<QComboBox>(window, K::AnsiCodePage)->itemText(2), u("936 GBK(默认)"));
    EXPECT_EQ(child<QFontComboBox>(window, K::FontFace)->currentText(), u("微软雅黑"));
    EXPECT_EQ(child<QPlainTextEdit>(window, K::Signature)->toPlainText(), u("甲\n乙"));
    EXPECT_EQ(child<QComboBox>(window, K::UiSkinFile)->currentText(), u("蓝调"));
    EXPECT_EQ(child<QComboBox>(window, K::UiSkinFile)->itemText(0), u("[不使用]"));
    EXPECT_EQ(child<QComboBox>(window, K::ToolbarStyle)->currentText(), u("1.文字样式"));
    // 1193046 is 0x123456: red 0x56, green 0x34, blue 0x12.
    EXPECT_EQ(child<QPushButton>(window, K::TextColour)->property("colour").value<QColor>(), QColor(0x56, 0x34, 0x12));

    // The scheme list starts with three command entries before the scheme files found in Skins.
    QComboBox* schemes = child<QComboBox>(window, K::ColourSchemeName);
    EXPECT_EQ(schemes->currentText(), u("色彩方案1"));
    QStringList entries;
    for (int i = 0; i < schemes->count(); ++i) entries << schemes->itemText(i);
    EXPECT_EQ(entries.mid(0, 3), (QStringList{u("[新建......]"), u("[保存当前]"), u("[删除当前]")}));
    EXPECT_TRUE(entries.contains(u("暖色")));

    EXPECT_EQ(button(window, "导入设置")->toolTip(),
              u("仅导入全局设置，不包括Userdata下其他内容。如果要备份所有配置，请复制保存Userdata文件夹"));
    EXPECT_EQ(button(window, "导出设置")->toolTip(),
              u("仅导出全局设置，不包括Userdata下其他内容。如果要备份所有配置，请复制保存Userdata文件夹"));
}

TEST_F(SettingsWindowTest, EditingControlsAndConfirmingWritesTheFile) {
    SettingsWindow window(store, prompt, files, hooks);
    window.openWindow();

    // Each edit moves one control away from what SetMe.txt holds, so the saved file shows which of
    // them were written.
    child<QCheckBox>(window, K::DailySentence)->click();
    child<QComboBox>(window, K::TimeTreeSize)->setCurrentIndex(0);  // "3"
    // Index 2 of the caret width list is stored as 3, as read back below.
    child<QComboBox>(window, K::CaretWidth)->setCurrentIndex(2);
    // Index 0 of this list is stored as false.
    child<QComboBox>(window, K::DropHtmlExtractLinks)->setCurrentIndex(0);
    child<QLineEdit>(window, K::UserName)->setText(u("赵六"));
    child<QPlainTextEdit>(window, K::Signature)->setPlainText(u("第一\n第二"));
    child<QFontComboBox>(window, K::LineNumberFontFace)->setEditText(u("宋体"));
    // Index 0 is "[不使用]", which is saved as an empty skin name.
    child<QComboBox>(window, K::UiSkinFile)->setCurrentIndex(0);
    QComboBox* schemes = child<QComboBox>(window, K::ColourSchemeName);
    const int warm = schemes->findText(u("暖色"));
    // Qt sends activated only for user choices, not when the index is set in code, so the signal
    // is emitted by hand to load the scheme.
    schemes->setCurrentIndex(warm);
    emit schemes->activated(warm);
    EXPECT_EQ(window.findChild<QSlider*>(u("色调:"))->value(), 20 + 181) << "the scheme's values move the sliders";
    // The hue slider shows the scheme's first value offset by 181, so 20 becomes 201. Brightness
    // is offset by 101, so 97 is written as -4 in the third field, turning 20,-5,9 into 20,-5,-4.
    window.findChild<QSlider*>(u("亮度:"))->setValue(101 - 4);
    // Toggles the box whose caption is the shortcut for opening the settings, which changes the
    // serialized shortcut table checked below.
    for (QCheckBox* box : window.findChildren<QCheckBox*>())
        if (box->text() == u(shortcutCaptions()[ShortcutTable::OpenSettings])) box->click();

    // Confirming hides the window without a question. It runs the hooks for the changed time tree
    // size, the appearance and the exchange timer, in that order, and rewrites the chosen scheme's
    // file from the sliders.
    button(window, "确认")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"resize 3", "appearance", "timer 50"}));
    EXPECT_EQ(fileBytes(DataRoot::userPath("Skins/暖色.color")), "20,-5,-4");

    SettingsStore onDisk;
    onDisk.load(setMe());
    EXPECT_TRUE(onDisk.flag(K::DailySentence));
    EXPECT_EQ(onDisk.integer(K::TimeTreeSize), 3);
    EXPECT_EQ(onDisk.integer(K::CaretWidth), 3);
    EXPECT_FALSE(onDisk.flag(K::DropHtmlExtractLinks));
    EXPECT_EQ(onDisk.text(K::UserName), A("赵六"));
    EXPECT_EQ(onDisk.text(K::Signature), A("第一\r\n第二"));
    EXPECT_EQ(onDisk.text(K::LineNumberFontFace), A("宋体"));
    EXPECT_EQ(onDisk.text(K::UiSkinFile), "");
    EXPECT_EQ(onDisk.text(K::ColourSchemeName), A("暖色"));
    // The text colour is written back unchanged, still 1193046.
    EXPECT_EQ(onDisk.integer(K::TextColour), 1193046);
    EXPECT_EQ(onDisk.shortcuts().serialize(), "1,1,0,1,1,1,0,0,0,0,83,65,69,112,113,114,0,0,0,0");
    EXPECT_EQ(onDisk, store);
}

// The two Habit.ini switches, each a box on the encoding tab: on by
// default, kept by "确认".
TEST_F(SettingsWindowTest, HabitBoxesBesideTheEncodingSettings) {
    // Pairs each box's caption with the HabitStore reader for its stored value, so one loop body
    // checks both switches.
    struct Box {
        const char* caption;
        bool (*stored)(const HabitStore&);
    };
    const Box boxes[] = {{"按内容识别编码", &contentDetection},
                         {"新文档用 UTF-8 (无BOM) + LF 换行", &unixNewDocuments}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.caption);
        // Each pass opens a fresh HabitStore and window over the same Habit.ini. The two passes
        // touch different keys, so the first pass's write does not change what the second starts
        // from.
        HabitStore habits(home.path() / "Habit.ini");
        SettingsWindow window(store, prompt, files, hooks, nullptr, &habits);
        window.openWindow();
        auto* box = window.findChild<QCheckBox*>(QString::fromUtf8(b.caption));
        ASSERT_NE(box, nullptr);
        // The box's accessible name must equal its caption.
        EXPECT_EQ(box->accessibleName(), box->text());
        EXPECT_FALSE(box->toolTip().isEmpty());
        EXPECT_TRUE(box->isChecked()) << "on by default";
        // On the encoding tab, with the code-page list.
        EXPECT_EQ(box->parentWidget(), child<QComboBox>(window, K::AnsiCodePage)->parentWidget());

        // One click unticks a box that starts ticked. Confirming then stores false, and reopening
        // the same window shows the box unticked.
        box->click();
        QComboBox* schemes = child<QComboBox>(window, K::ColourSchemeName);
        const int warm = schemes->findText(QString::fromUtf8("暖色"));
        schemes->setCurrentIndex(warm);
        emit schemes->activated(warm);  // "确认" needs a scheme name
        button(window, "确认")->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(b.stored(habits));
        window.openWindow();
        EXPECT_FALSE(box->isChecked());
    }
}

TEST_F(SettingsWindowTest, CodePageActsAtOnceAndBackReloadsAgainWithoutSaving) {
    // Reads the file before the window opens, so the end can check that going back left it byte
    // for byte as it was.
    const std::string before = fileBytes(setMe());
    SettingsWindow window(store, prompt, files, hooks);
    window.openWindow();

    child<QCheckBox>(window, K::SafetyCheck)->click();
    EXPECT_FALSE(store.flag(K::SafetyCheck)) << "the Ctrl hint changes memory at once";

    QComboBox* codePages = child<QComboBox>(window, K::AnsiCodePage);
    // CodePageList maps the code page to its row. Choosing that row through activated writes the
    // store at once and asks for one reload.
    const int big5 = CodePageList::indexOf(10002);
    codePages->setCurrentIndex(big5);
    emit codePages->activated(big5);
    EXPECT_EQ(store.integer(K::AnsiCodePage), 10002);
    EXPECT_EQ(calls, std::vector<std::string>{"reload"});

    child<QLineEdit>(window, K::UserName)->setText(u("不会保存"));
    // Going back runs the appearance hook and reloads the document a second time, and drops the
    // user name typed during the visit.
    button(window, "返回")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(calls, (std::vector<std::string>{"reload", "appearance", "reload"}));
    EXPECT_EQ(store.text(K::UserName), "");
    EXPECT_EQ(fileBytes(setMe()), before);

    // Opening again starts a new visit: closing it reads nothing again.
    calls.clear();
    window.openWindow();
    window.close();
    EXPECT_EQ(calls, std::vector<std::string>{"appearance"});
}

TEST_F(SettingsWindowTest, DefaultsRebuildTheShownControls) {
    SettingsWindow window(store, prompt, files, hooks);
    window.openWindow();
    // The "默认" button asks first. Yes resets the controls and the file while the window stays
    // open.
    prompt.answerConfirm(ConfirmResult::Yes);
    button(window, "默认")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(child<QCheckBox>(window, K::PluginExchange)->isChecked());
    EXPECT_EQ(child<QComboBox>(window, K::TimeTreeSize)->currentText(), u("50"));
    // Index 2 is the default code page 936, as the opening test shows.
    EXPECT_EQ(child<QComboBox>(window, K::AnsiCodePage)->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(window, K::UiSkinFile)->currentText(), u("[不使用]"));
    // Compares the result with a reference file in the test data folder.
    EXPECT_EQ(fileBytes(setMe()), fileBytes(QM_TEST_DATA_DIR "/settings/SetMe-default.txt"));
}

// Each caption|pattern pair becomes "caption (patterns)", and the pairs are joined by ";;". A
// pattern gains its other-case forms: *.TXT adds *.txt, mixed-case *.Tovra adds *.tovra and
// *.TOVRA, and *.* stays alone. Patterns joined by ";" are split, and each gets its partner.
TEST(QtFileDialog, FilterOfTheProgramBecomesQtsFormWithBothCases) {
    EXPECT_EQ(QtFileDialog::qtFilter(u("纯文本（*.TXT）|*.TXT|Tovra配方（*.Tovra）|*.Tovra|任意（*.*）|*.*")),
              u("纯文本（*.TXT） (*.TXT *.txt);;Tovra配方（*.Tovra） (*.Tovra *.tovra *.TOVRA);;任意（*.*） (*.*)"));
    EXPECT_EQ(QtFileDialog::qtFilter(u("文本|*.txt;*.log")), u("文本 (*.txt *.TXT *.log *.LOG)"));
}

// A colour ref keeps red in the low byte and blue in the third, so 0x0000FF is red and 0xFF0000 is
// blue. The loop checks that converting both ways returns each ref unchanged.
TEST(ColourRef, RedIsTheLowByte) {
    EXPECT_EQ(colourFromRef(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colourFromRef(0xFF0000), QColor(0, 0, 255));
    for (int ref : {0, 8623510, 15987699, 57472, 0xFFFFFF}) EXPECT_EQ(refFromColour(colourFromRef(ref)), ref);
}

// The shell tools write into scratch XDG folders for as long as this lives.
class ScratchXdg {
public:
    // Writes a mime globs file mapping *.txt and *.ini. It then points XDG_DATA_HOME,
    // XDG_CONFIG_HOME and XDG_DATA_DIRS into the scratch folder, remembering each old value or
    // that it was unset.
    ScratchXdg() {
        fs::create_directories(dir_ / "system" / "mime");
        EXPECT_TRUE(writeFileAtomic(dir_ / "system" / "mime" / "globs2", "50:text/plain:*.txt\n50:text/x-ini:*.ini\n"));
        for (auto [name, value] :
             {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_DIRS", "system"}}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (dir_ / value).c_str(), 1);
        }
    }
    // Restores each variable as it was and unsets those that were not set before. The scratch
    // folder is removed after this body runs, when dir_ is destroyed.
    ~ScratchXdg() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // Gives a path inside the scratch folder, as in xdg / "data".
    fs::path operator/(const std::string& name) const { return dir_ / name; }

private:
    test::TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SettingsWindowTest, ShellToolsOpenFromTheButtonsAndShareTheFileTypes) {
    ScratchXdg xdg;
    SettingsWindow window(store, prompt, files, hooks);
    window.openWindow();

    // The right-click menu tool opens as a child of the settings window and is found by its type.
    button(window, "关联系统右键菜单...")->click();
    auto* tool = window.findChild<ContextMenuToolWindow*>();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->windowTitle(), u("系统右键菜单扩展功能"));
    EXPECT_EQ(tool->typesField().text(), u("TXT.Tovra.ini.bat.html.log.htm.m3u.lrc.zip.qutxt.xml"));
    // Narrowing the types and enabling one script writes a file manager script under the scratch
    // data home. It also copies the types into the store and into the settings window's own field.
    tool->typesField().setText(u("TXT.ini"));
    QPushButton* enable = nullptr;
    for (QPushButton* b : tool->findChildren<QPushButton*>())
        if (b->accessibleName() == u("转换到UTF-8 启用")) enable = b;
    ASSERT_NE(enable, nullptr);
    enable->click();
    EXPECT_TRUE(fs::exists(xdg / "data" / "nautilus" / "scripts" / "Quillmere" / "转换到UTF-8"));
    // The field went into the setting in memory and into the window's field.
    EXPECT_EQ(store.text(K::DirectOpenTypes), "TXT.ini");
    EXPECT_EQ(child<QLineEdit>(window, K::DirectOpenTypes)->text(), u("TXT.ini"));

    // Ticking the advanced box widens the tool to at least 590.
    tool->advancedBox().setChecked(true);
    EXPECT_GE(tool->width(), 590);
    // Disabling all removes the whole nautilus folder, not only the scripts.
    button(*tool, "全部停用")->click();
    EXPECT_FALSE(fs::exists(xdg / "data" / "nautilus"));

    QPushButton* associations = button(window, "文件关联...");
    // The association tool opens from the button's context-menu request, emitted here as a right
    // click would emit it.
    emit associations->customContextMenuRequested(QPoint(1, 1));
    auto* associationTool = window.findChild<FileAssociationWindow*>();
    ASSERT_NE(associationTool, nullptr);
    EXPECT_EQ(associationTool->windowTitle(), u("文件关联器"));
    QStringList ticked;
    for (QCheckBox* box : associationTool->findChildren<QCheckBox*>())
        if (box->isChecked()) ticked << box->text();
    // These are the boxes ticked by default, in their order on the window; after "反选" no box stays
    // checked.
    EXPECT_EQ(ticked, (QStringList{"txt", "ini", "log", "lrc", "Tovra", "qutxt", "TXTlist", "TXTv"}));
    button(*associationTool, "反选")->click();
    for (QCheckBox* box : associationTool->findChildren<QCheckBox*>()) EXPECT_FALSE(box->isChecked());
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The text-scheme list through the window's own box: a command entry never
// becomes the name, saving writes the controls, choosing loads them.
TEST_F(SettingsWindowTest, TheTextSchemeListSavesAndLoadsTheFontControls) {
    SettingsWindow window(store, prompt, files, hooks);
    window.openWindow();
    auto* box = window.findChild<QComboBox*>(u("文本配色方案"));
    ASSERT_NE(box, nullptr);
    // The object name has no colon, while the accessible name ends with one.
    EXPECT_EQ(box->accessibleName(), u("文本配色方案:"));
    ASSERT_GE(box->count(), 3);
    EXPECT_EQ(box->itemText(1), u("[保存当前]"));

    // Typing a name into the box and then choosing the "[保存当前]" entry saves the current font
    // controls under that name. The box keeps the typed name rather than the entry's caption.
    box->setEditText(u("读书"));
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(box->currentText(), u("读书")) << "the command's caption does not replace the name";
    // The scheme file lives in UI/文本配色方案 and holds the text colour as the line 设置xUI_字体颜色=1193046.
    const fs::path file = DataRoot::userPath("UI") / "文本配色方案" / "读书.txt";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(fileBytes(file).find(A("设置xUI_字体颜色=1193046")), std::string::npos);
    // Saving refills the list, so the new name appears after the three command entries.
    const int saved = box->findText(u("读书"));
    ASSERT_GT(saved, 2) << "the list was filled again";

    // Rewriting the file and then choosing its entry loads the value 255 into the window's form
    // without running any hook.
    ASSERT_TRUE(writeFileAtomic(file, A("[文本配色方案]\r\n设置xUI_字体颜色=255\r\n")).ok);
    box->setCurrentIndex(saved);
    emit box->activated(saved);
    EXPECT_EQ(window.model().form().colour(K::TextColour), 255);
    EXPECT_TRUE(calls.empty()) << "only the window changed";
}

TEST_F(SettingsWindowTest, ChoosingASkinShowsItAtOnceThroughTheHook) {
    std::vector<std::string> shown;
    // Receives the skin file name each time a skin is chosen.
    hooks.applyUiSkin = [&](std::string_view file) { shown.emplace_back(file); };
    SettingsWindow window(store, prompt, files, hooks);
    window.openWindow();
    QComboBox* skins = child<QComboBox>(window, K::UiSkinFile);
    const int blue = skins->findText(u("蓝调"));
    ASSERT_GT(blue, 0);
    // Choosing "[不使用]" sends an empty name, then 蓝调 sends its ANSI file name. Choosing a real skin
    // also ticks UseUiSkin.
    skins->setCurrentIndex(0);
    emit skins->activated(0);
    skins->setCurrentIndex(blue);
    emit skins->activated(blue);
    EXPECT_EQ(shown, (std::vector<std::string>{"", A("蓝调.ini")}));
    EXPECT_TRUE(child<QCheckBox>(window, K::UseUiSkin)->isChecked());
}

}  // namespace
}  // namespace qm
