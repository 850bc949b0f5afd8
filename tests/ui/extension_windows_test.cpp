/*
 * These tests exercise the extension library window, the plug-in editor, the common-slots window
 * and the quick panel against a temporary data home, and they also launch real processes. The
 * fixture writes IDlist.ini with the last ID set to 7002, plus one registry record for plug-in
 * 7002 pointing at /bin/true. It hands the library a RecordingLauncher, so plug-in runs are
 * recorded instead of executed; only the last test builds a ProcessLauncher. The windows and the
 * tests share state only through files under DataRoot::userPath. That is why the next ID handed
 * out is 7003, and why the windows must be refreshed to see records the tests write directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/ExtensionLibrary.h"
#include "extensions/RecordingLauncher.h"
#include "extensions/RichText.h"
#include "platform/ProcessLauncher.h"
#include "settings/IniFile.h"
#include "support/DataHome.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "ui/ExtensionLibraryWindow.h"
#include "ui/ExtensionSlotsWindow.h"
#include "ui/PluginEditorWindow.h"
#include "ui/QuickFunctionPanel.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using test::application;

// Converts UTF-8 to the ANSI bytes in which the ini files, registry records and prompt texts of
// these tests are written and compared.
std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Matches the full visible text, including the "&" mnemonic; when no action matches it adds a
// failure and returns nullptr.
QAction* actionNamed(QMenu* menu, const char* text) {
    for (QAction* action : menu->actions())
        if (action->text() == u(text)) return action;
    ADD_FAILURE() << "no action " << text;
    return nullptr;
}

// Walks every item depth-first, children included, comparing the integer stored under Qt::UserRole
// in column 0. It returns the first match or nullptr, so tests use nullptr to show that an item is
// gone.
QTreeWidgetItem* itemWithId(QTreeWidget* tree, int id) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == id) return *it;
    return nullptr;
}

// Polls in 20 ms steps and runs a local event loop during each wait so queued events are handled.
// With the default 5000 it checks up to 250 times plus a final check, and it returns true as soon
// as the file exists.
bool waitForFile(const fs::path& file, int milliseconds = 5000) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (fs::exists(file)) return true;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return fs::exists(file);
}

class ExtensionWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        // The PlugIns folder must exist before IDlist.ini can be written into it.
        fs::create_directories(plugins());
        // "最后ID=7002" is the value that makes the next automatically allocated ID 7003 in the
        // tests below.
        ASSERT_TRUE(writeFileAtomic(plugins() / "IDlist.ini",
                                    A("[ID分配参数]\r\n最后ID=7002\r\n[ID List]\r\n7002=/bin/true\r\n"))
                        .ok);
        ASSERT_TRUE(
            PluginRegistry().writeRecord({7002, A("外部工具"), A("一个外部工具"), "/bin/true", false, A("某人")}));
    }
    // The user-side PlugIns folder under the temporary data home, where IDlist.ini and the
    // PI_<id>.Ini records live.
    static fs::path plugins() { return DataRoot::userPath("PlugIns"); }

    test::DataHome home;
    test::RecordingLauncher launcher;
    // The library is built from launcher, which is declared, and so constructed, earlier.
    ExtensionLibrary library{launcher};
};

TEST_F(ExtensionWindowsTest, TheLibraryWindowShowsTheTreeAndTheCurrentExtension) {
    ExtensionLibraryWindow window(library);
    window.openWindow();
    QTreeWidget* tree = window.tree();
    // Twenty top-level nodes; the last is the "外部插件" group, which holds the one registered
    // plug-in.
    ASSERT_EQ(tree->topLevelItemCount(), 20);
    QTreeWidgetItem* externals = tree->topLevelItem(19);
    EXPECT_EQ(externals->text(0), u("外部插件"));
    ASSERT_EQ(externals->childCount(), 1);
    EXPECT_EQ(externals->child(0)->text(0), u("外部工具"));

    // Selecting built-in 1012 fills the name, short description, detail and about views; the about
    // text combines the name with "ID:1012".
    tree->setCurrentItem(itemWithId(tree, 1012));
    EXPECT_EQ(window.findChild<QLabel*>("nameLabel")->text(), u("定位"));
    EXPECT_EQ(window.findChild<QLabel*>("shortDescriptionLabel")->text(), u("快速定位到文本特定位置"));
    EXPECT_TRUE(window.findChild<QTextBrowser*>("detailView")->toPlainText().contains(u("快速定位到文本特定位置")));
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("aboutView")->toPlainText(), u("定位  ID:1012\n\nQuilmire Plug In."));

    int located = 0;
    // bindBuiltin attaches the action for a built-in ID, so the open button is shown to run
    // whichever extension is current.
    library.bindBuiltin(1012, [&] { ++located; });
    window.findChild<QPushButton*>("openButton")->click();
    EXPECT_EQ(located, 1);

    // The "外部插件" node is not an extension: the details stay.
    tree->setCurrentItem(externals);
    EXPECT_EQ(window.model().current(), 1012);

    // Double click on a plug-in: the window closes and the plug-in runs.
    window.activate(7002);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].arguments[0], "/bin/true");
}

TEST_F(ExtensionWindowsTest, MenusNewEditRefreshAndDelete) {
    ExtensionLibraryWindow window(library);
    // Built-in 1001 cannot be edited or deleted but can be set as common, while plug-in 7002 can
    // be edited.
    QMenu* builtinMenu = window.itemMenuFor(1001);
    EXPECT_EQ(builtinMenu->title(), u("插件菜单"));
    EXPECT_FALSE(actionNamed(builtinMenu, "&E 编辑插件")->isEnabled());
    EXPECT_FALSE(actionNamed(builtinMenu, "&R 删除插件")->isEnabled());
    EXPECT_TRUE(actionNamed(builtinMenu, "&Q 设为常用")->isEnabled());
    QMenu* pluginMenu = window.itemMenuFor(7002);
    EXPECT_TRUE(actionNamed(pluginMenu, "&E 编辑插件")->isEnabled());

    // "&W 刷新" picks up a plug-in registered meanwhile.
    ASSERT_EQ(ExtensionLibrary::allocateId("/bin/false"), 7003);
    ASSERT_TRUE(PluginRegistry().writeRecord({7003, A("新来的"), "", "/bin/false", false, ""}));
    EXPECT_EQ(window.mainMenu()->title(), u("主菜单"));
    // Refresh rebuilds the tree from the registry on disk, so the record written behind the
    // window's back appears.
    actionNamed(window.mainMenu(), "&W 刷新")->trigger();
    EXPECT_NE(itemWithId(window.tree(), 7003), nullptr);

    // The scoped prompt answers the delete confirmation with Yes; exactly one question is
    // expected, and its ANSI text embeds the plug-in's name.
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped(prompt);
    prompt.answerConfirm(ConfirmResult::Yes);
    actionNamed(window.itemMenuFor(7003), "&R 删除插件")->trigger();
    EXPECT_EQ(itemWithId(window.tree(), 7003), nullptr);
    EXPECT_FALSE(fs::exists(plugins() / "PI_7003.Ini"));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, A("删除 新来的确定？"));
}

// Renders a 16×16 red image as PNG bytes in memory; the editor test compares the stored icon with
// a second call, so it relies on equal images encoding to equal bytes.
QByteArray pngBytes() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ExtensionWindowsTest, ThePluginWindowWritesRecordIconAndRichDescription) {
    ASSERT_TRUE(writeFileAtomic(home / "icon.png", pngBytes().toStdString()).ok);
    ASSERT_TRUE(writeFileAtomic(home / "not-a-picture.txt", "text").ok);
    fs::path pickedIcon = home / "not-a-picture.txt";
    PluginEditorPorts ports;
    // The stub answers with home/tools/go.sh when the start folder is empty and with pickedIcon
    // otherwise; the test relies on the program browse passing an empty start and the icon browse
    // a non-empty one.
    ports.chooseFile = [&](std::string_view, std::string_view, const fs::path& start) {
        return std::optional<fs::path>(start.empty() ? home / "tools" / "go.sh" : pickedIcon);
    };
    ExtensionLibraryWindow library_window(library);
    library_window.setPluginEditorPorts(ports);
    // A new plug-in starts with the ID list on "自动选择", so saving takes the next free ID.
    PluginEditorWindow* window = library_window.newPlugin();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u("新建外部插件"));
    EXPECT_EQ(window->findChild<QComboBox*>("idList")->currentText(), u("自动选择"));
    EXPECT_TRUE(window->findChild<QLineEdit*>("pathEdit")->toolTip().startsWith(u("% 替换软件运行所在目录\n")));

    window->findChild<QLineEdit*>("nameEdit")->setText(u("启动器"));
    // The chosen program under the home folder is written with "%" in place of that folder, as the
    // path tooltip describes, and the still-empty short description takes the same text.
    window->findChild<QPushButton*>("browsePathButton")->click();
    EXPECT_EQ(window->findChild<QLineEdit*>("pathEdit")->text(), u("%/tools/go.sh"));
    EXPECT_EQ(window->findChild<QLineEdit*>("shortDescriptionEdit")->text(), u("%/tools/go.sh"));
    // A file that is no picture is refused; a picture is taken.
    window->findChild<QPushButton*>("browseIconButton")->click();
    EXPECT_TRUE(window->model().form().icon.empty());
    pickedIcon = home / "icon.png";
    window->findChild<QPushButton*>("browseIconButton")->click();
    EXPECT_FALSE(window->findChild<QLabel*>("iconPicture")->pixmap().isNull());

    QTextEdit* description = window->findChild<QTextEdit*>("descriptionEdit");
    // Builds two runs, plain then bold, straight in the editor's document; saving writes them as
    // RTF, and readRtf must give back exactly those two runs.
    QTextCursor cursor(description->document());
    cursor.insertText(u("普通 "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u("加粗"), bold);
    window->findChild<QLineEdit*>("aboutEdit")->setText(u("版权所有"));
    // OK saves as ID 7003 (7002 plus one), writing the PI_7003.Ini record, the about text, the
    // icon's raw bytes and the description.
    window->findChild<QPushButton*>("okButton")->click();

    EXPECT_TRUE(fs::exists(plugins() / "PI_7003.Ini"));
    EXPECT_EQ(PluginRegistry().find(7003)->about, A("版权所有"));
    EXPECT_EQ(PluginRegistry().icon(7003), pngBytes().toStdString());
    std::vector<RichTextRun> runs = readRtf(PluginRegistry().description(7003));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "普通 ");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].text, "加粗");
    // The library's tree was rebuilt.
    EXPECT_NE(itemWithId(library_window.tree(), 7003), nullptr);

    // Editing loads the saved record: the title joins the name and ID, the ID list shows 7003, and
    // the RTF description comes back as plain text.
    PluginEditorWindow* edit = library_window.editPlugin(7003);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), u("编辑插件：启动器  ID:7003"));
    EXPECT_EQ(edit->findChild<QComboBox*>("idList")->currentText(), "7003");
    EXPECT_EQ(edit->findChild<QTextEdit*>("descriptionEdit")->toPlainText(), u("普通 加粗"));
    edit->findChild<QLineEdit*>("nameEdit")->setText(u("改名"));
    // confirm() saves like OK; after the rename, the last ID in IDlist.ini reads 7003, and the
    // description survives the load and save unchanged.
    EXPECT_TRUE(edit->confirm());
    EXPECT_EQ(PluginRegistry().find(7003)->name, A("改名"));
    EXPECT_EQ(IniFile(plugins() / "IDlist.ini").read(A("ID分配参数"), A("最后ID")), "7003");
    EXPECT_EQ(readRtf(PluginRegistry().description(7003)), runs);
}

TEST_F(ExtensionWindowsTest, CommonSlotsAndTheQuickPanel) {
    // The slot file holds 1001 in slot 1, 0 (empty) in slot 2 and 999 in slot 3; only the first
    // button gets a label, so an ID without a matching extension shows as blank.
    ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("LikePI.ini"), A("[常用扩展]\r\n1=1001\r\n2=0\r\n3=999\r\n")).ok);
    int timedSave = 0;
    library.bindBuiltin(1001, [&] { ++timedSave; });
    QuickFunctionPanel panel(library);
    EXPECT_EQ(panel.slotButton(0)->text(), u("定时保存"));
    EXPECT_EQ(panel.slotButton(0)->toolTip(), u("定时保存正在编辑的文件"));
    EXPECT_TRUE(panel.slotButton(1)->text().isEmpty());
    EXPECT_TRUE(panel.slotButton(2)->text().isEmpty());
    // The panel is popped up before clicking; the empty slot runs nothing, while slot 0 runs
    // built-in 1001 once and hides the panel.
    panel.popupAt(QPoint(10, 10));
    panel.slotButton(1)->click();  // empty: nothing
    EXPECT_EQ(timedSave, 0);
    panel.slotButton(0)->click();
    EXPECT_EQ(timedSave, 1);
    EXPECT_FALSE(panel.isVisible());

    // "设为常用" in the library window places the current extension.
    ExtensionLibraryWindow window(library);
    // Connecting commonSlotsChanged to refresh is what makes the panel's buttons follow edits made
    // in the slots window.
    QObject::connect(&window, &ExtensionLibraryWindow::commonSlotsChanged, &panel, &QuickFunctionPanel::refresh);
    window.tree()->setCurrentItem(itemWithId(window.tree(), 7002));
    // "&Q 设为常用" opens the slots window for the current extension; placing it in slot index 1 and
    // clearing slot 0 updates both windows.
    actionNamed(window.itemMenuFor(7002), "&Q 设为常用")->trigger();
    ExtensionSlotsWindow* slotsWindow = window.slotsWindow();
    ASSERT_NE(slotsWindow, nullptr);
    EXPECT_EQ(slotsWindow->windowTitle(), u("设置常用扩展"));
    EXPECT_EQ(slotsWindow->findChild<QLabel*>("placingLabel")->text(), u("正在设置:外部工具"));
    slotsWindow->placeButton(1)->click();
    EXPECT_EQ(slotsWindow->slotLabel(1)->text(), u("外部工具"));
    EXPECT_EQ(panel.slotButton(1)->text(), u("外部工具"));
    slotsWindow->clearButton(0)->click();
    EXPECT_TRUE(panel.slotButton(0)->text().isEmpty());
    // Only slots 0 and 1 changed on disk; 999 stays in the third slot although it matches no
    // extension, and all eight slots are written.
    EXPECT_EQ(CommonExtensions().read(), (CommonSlotIds{0, 7002, 999, 0, 0, 0, 0, 0}));
}

// Real processes: each plug-in script leaves a file behind when it runs.
TEST_F(ExtensionWindowsTest, PluginsStartAsRealProcesses) {
    ProcessLauncher desktop;
    ExtensionLibrary real(desktop);
    fs::path folder = home / "plug";
    fs::create_directories(folder);
    // Writes a script into home/plug and gives the owner read, write and execute when executable
    // is true, or only read and write otherwise.
    auto script = [&](const char* name, std::string_view body, bool executable) {
        fs::path file = folder / name;
        EXPECT_TRUE(writeFileAtomic(file, body).ok);
        fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return file;
    };
    // Hidden ("#"), found through "%", run in its own folder.
    script("mark#.sh", "#!/bin/sh\ntouch ran-hidden\n", true);
    // Shown: without a terminal on this machine it runs plainly; without
    // "#!" the shell runs it.
    script("shown.sh", "touch \"$(dirname \"$0\")/ran-shown\"\n", true);
    // The desktop entry is left non-executable; the file only appears if the launcher reads its
    // Exec line and runs /usr/bin/touch with the given target.
    script(
        "tool.desktop",
        "[Desktop Entry]\nType=Application\nName=T\nExec=/usr/bin/touch " + (folder / "ran-desktop").string() + " %f\n",
        false);
    // Replaces the fixture's ID list with IDs 7003 to 7005, each with its own record; 7003's path
    // starts with "%" and so resolves under the home folder.
    ASSERT_TRUE(writeFileAtomic(plugins() / "IDlist.ini",
                                A("[ID分配参数]\r\n最后ID=7005\r\n[ID List]\r\n7003=a\r\n7004=b\r\n7005=c\r\n"))
                    .ok);
    ASSERT_TRUE(PluginRegistry().writeRecord({7003, "a", "", "%/plug/mark#.sh", false, ""}));
    ASSERT_TRUE(PluginRegistry().writeRecord({7004, "b", "", (folder / "shown.sh").string(), false, ""}));
    ASSERT_TRUE(PluginRegistry().writeRecord({7005, "c", "", (folder / "tool.desktop").string(), false, ""}));

    // run returns true once the process has started; each marker file is then awaited, since the
    // processes finish on their own time.
    EXPECT_TRUE(real.run(7003));
    EXPECT_TRUE(waitForFile(folder / "ran-hidden"));
    EXPECT_TRUE(real.run(7004));
    EXPECT_TRUE(waitForFile(folder / "ran-shown"));
    EXPECT_TRUE(real.run(7005));
    EXPECT_TRUE(waitForFile(folder / "ran-desktop"));
    // A program that does not exist fails to start, without a message.
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped(prompt);
    // Starting a program that does not exist returns false and puts no question to the scripted
    // prompt.
    EXPECT_FALSE(desktop.start({{(folder / "missing").string()}, folder, true, false}));
    EXPECT_TRUE(prompt.asked().empty());
}

}  // namespace
}  // namespace qm
