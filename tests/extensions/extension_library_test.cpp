/*
 * Exercises the extension registry on disk and the models built on it: the plug-in ID list, per-ID
 * record, icon and description files, ID allocation, info queries, running built-ins and plug-ins,
 * the common-slot file, and the library, slot and editor windows' models. Each test has a DataHome
 * that DataRoot::userPath and the "%" run directory resolve under, and a RecordingLauncher, so
 * starts and opens are recorded rather than performed. The list is written as raw Ansi text so
 * that its line rules can be probed, while records go through PluginRegistry. Expectations are
 * UTF-8 literals passed through A, because every stored field is Ansi.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/CommonSlotsModel.h"
#include "extensions/ExtensionLibrary.h"
#include "extensions/ExtensionLibraryModel.h"
#include "extensions/PluginEditorModel.h"
#include "extensions/QuickFunctionModel.h"
#include "extensions/RecordingLauncher.h"
#include "extensions/RichText.h"
#include "settings/IniFile.h"
#include "support/DataHome.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}

// Reads a file's raw bytes, or gives nullopt when it cannot be read, so a missing file fails a
// comparison instead of matching an empty string.
std::optional<std::string> fileText(const fs::path& path) {
    std::string bytes;
    if (!readFile(path, bytes)) return std::nullopt;
    return bytes;
}

class ExtensionLibraryTest : public ::testing::Test {
protected:
    // The PlugIns folder must exist before writeList and writeRecord put files in it.
    void SetUp() override { fs::create_directories(plugins()); }

    static fs::path plugins() { return DataRoot::userPath("PlugIns"); }
    // The ASSERT only ends this helper on failure, not the calling test.
    static void writeList(std::string_view utf8) { ASSERT_TRUE(writeFileAtomic(plugins() / "IDlist.ini", A(utf8)).ok); }
    static void writeRecord(int id, std::string_view name, std::string_view path, bool folder = false) {
        // Every record gets the same short description and author text, which the info and details
        // checks below depend on.
        ASSERT_TRUE(PluginRegistry().writeRecord({id, A(name), A("说明"), A(path), folder, A("作者")}));
    }
    // Gives the stored 最后ID value as raw text, or an empty string when the key is absent.
    static std::string lastId() { return IniFile(plugins() / "IDlist.ini").read(A("ID分配参数"), A("最后ID")); }

    test::DataHome home;
    test::RecordingLauncher launcher;
    ExtensionLibrary library{launcher};
};

TEST_F(ExtensionLibraryTest, TheListIsLoadedByItsLineRule) {
    struct Case {
        const char* label;
        const char* list;
        std::vector<int> listed;
        std::vector<int> loaded;  // listed and with a record
    };
    // The list is read by line position, not by section: lines from the fourth on are entries, and
    // each gives the number before its first "=", or 0 when none parses. For example, without 最后ID
    // the line "7002=a" becomes the third line and is skipped. A trailing line break adds an empty
    // last line, which lists as 0. Loading keeps the non-zero IDs, in list order, whose record
    // exists.
    const std::vector<Case> cases = {
        {"as shipped",
         "[ID分配参数]\r\n最后ID=7005\r\n[ID List]\r\n7002=calc.exe\r\n7004=CMD\r\n7005=regedit\r\n",
         {7002, 7004, 7005, 0},
         {7002, 7004, 7005}},
        {"without 最后ID the first plug-in is lost",
         "[ID分配参数]\r\n[ID List]\r\n7002=a\r\n7004=b\r\n",
         {7004, 0},
         {7004}},
        {"an extra line before the header costs nothing",
         "[ID分配参数]\r\n最后ID=7005\r\n; note\r\n[ID List]\r\n7002=a\r\n",
         {0, 7002, 0},
         {7002}},
        {"lines ended by LF alone", "[ID分配参数]\n最后ID=7005\n[ID List]\n7004=b\n7005=c", {7004, 7005}, {7004, 7005}},
        {"the number before the first =",
         "[ID分配参数]\r\n最后ID=7005\r\n[ID List]\r\n 7005 = x=y\r\nabc\r\n=7002\r\n"
         "7004abc=z",
         {7005, 0, 0, 7004},
         {7005, 7004}},
        {"a listed ID without a record is skipped",
         "[ID分配参数]\r\n最后ID=7009\r\n[ID List]\r\n7009=gone\r\n7002=a",
         {7009, 7002},
         {7002}},
        {"too short", "[ID分配参数]\r\n最后ID=7005\r\n[ID List]", {}, {}},
    };
    writeRecord(7002, "计算器", "calc.exe");
    writeRecord(7004, "命令行", "CMD");
    writeRecord(7005, "注册表", "regedit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeList(c.list);
        EXPECT_EQ(PluginRegistry().listedIds(), c.listed);
        std::vector<int> loaded;
        for (const ExternalPlugin& plugin : PluginRegistry().load()) loaded.push_back(plugin.id);
        EXPECT_EQ(loaded, c.loaded);
    }
    fs::remove(plugins() / "IDlist.ini");
    // Records without a list file are not loaded.
    EXPECT_TRUE(PluginRegistry().load().empty());
}

TEST_F(ExtensionLibraryTest, RecordsAndFilesAreFoundInAnyLetterCase) {
    writeList("[ID分配参数]\r\n最后ID=7002\r\n[ID List]\r\n7002=a\r\n");
    fs::rename(plugins() / "IDlist.ini", plugins() / "idLIST.INI");
    // 文件夹=真 is how a true folder flag is stored.
    ASSERT_TRUE(writeFileAtomic(plugins() / "pi_7002.ini", A("[插件属性]\r\n名称=甲\r\n文件夹=真\r\n")).ok);
    ASSERT_TRUE(writeFileAtomic(plugins() / "Pi_7002.ICO", "icon").ok);
    std::optional<ExternalPlugin> plugin = PluginRegistry().find(7002);
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->name, A("甲"));
    EXPECT_TRUE(plugin->folder);
    // Info for the icon is the icon file's raw bytes.
    EXPECT_EQ(ExtensionLibrary::info(7002, ExtensionInfo::Icon), "icon");
    // Removing takes the files under the names they have.
    EXPECT_TRUE(PluginRegistry().remove(7002));
    EXPECT_FALSE(fs::exists(plugins() / "pi_7002.ini"));
    EXPECT_FALSE(fs::exists(plugins() / "Pi_7002.ICO"));
    // Removal also drops the ID's line from the list.
    EXPECT_EQ(IniFile(PluginRegistry().listFile()).read("ID List", "7002", "none"), "none");
}

TEST_F(ExtensionLibraryTest, IdsAreAllocatedUpwardAndNeverReused) {
    // An empty list: 最后ID goes to 7001 first, so the first plug-in gets 7002.
    EXPECT_EQ(ExtensionLibrary::allocateId(A("/a")), 7002);
    EXPECT_EQ(lastId(), "7002");
    // The allocated ID's line holds the path it was given, and the trailing line break lists as 0.
    EXPECT_EQ(PluginRegistry().listedIds(), (std::vector<int>{7002, 0}));
    EXPECT_EQ(IniFile(plugins() / "IDlist.ini").read("ID List", "7002"), "/a");

    writeList("[ID分配参数]\r\n最后ID=7005\r\n[ID List]\r\n7002=a\r\n7004=b\r\n7005=c\r\n");
    writeRecord(7005, "丙", "c");
    ASSERT_TRUE(PluginRegistry().remove(7005));
    // Removing the highest plug-in leaves 最后ID alone, so its ID is not handed out again.
    EXPECT_EQ(lastId(), "7005");
    EXPECT_EQ(ExtensionLibrary::allocateId("d"), 7006);
    EXPECT_EQ(lastId(), "7006");

    // A value below 7000 counts as none.
    writeList("[ID分配参数]\r\n最后ID=12\r\n[ID List]\r\n");
    EXPECT_EQ(ExtensionLibrary::allocateId("e"), 7002);

    // A list edited by hand: an ID above 最后ID is not handed out again,
    // nor one whose record is still there.
    writeList("[ID分配参数]\r\n最后ID=7002\r\n[ID List]\r\n7003=kept\r\n");
    writeRecord(7004, "旧", "old");
    // 7003 is above 最后ID in the list and 7004 still has a record, so the allocator passes both and
    // settles on 7005.
    EXPECT_EQ(ExtensionLibrary::allocateId("f"), 7005);
    EXPECT_EQ(IniFile(plugins() / "IDlist.ini").read("ID List", "7003"), "kept");
    EXPECT_EQ(lastId(), "7005");
}

TEST_F(ExtensionLibraryTest, InfoAnswersForBuiltinsAndListedPluginsOnly) {
    // Built-ins answer from a fixed table. Field 3 is the name with "  ID:" and the number, an
    // optional author line, a blank line and a fixed trailer. Field 2 is RTF and field 4 an XPM
    // image.
    EXPECT_EQ(ExtensionLibrary::info(1001, 0), A("定时保存"));
    EXPECT_EQ(ExtensionLibrary::info(1014, 1), A("在文本中提取各种信息，如电话、网址"));
    EXPECT_EQ(ExtensionLibrary::info(1001, 3), A("定时保存  ID:1001\r\n\r\nQuilmire Plug In."));
    EXPECT_EQ(ExtensionLibrary::info(1006, 3), A("Zerva库  ID:1006\r\nQuillmere\r\n\r\nQuilmire Plug In."));
    EXPECT_EQ(ExtensionLibrary::info(1007, 3), A("正则向导  ID:1007\r\nQuillmere\r\n\r\nQuilmire Plug In."));
    EXPECT_EQ(ExtensionLibrary::info(1019, 0), A("字符动画播放器"));
    EXPECT_TRUE(ExtensionLibrary::info(1012, 2).starts_with("{\\rtf1"));
    EXPECT_TRUE(ExtensionLibrary::info(1012, 4).starts_with("/* XPM */"));

    writeList("[ID分配参数]\r\n最后ID=7002\r\n[ID List]\r\n7002=%/tools/x.sh\r\n7003=unlisted\r\n");
    writeRecord(7002, "工具", "%/tools/x.sh");
    ASSERT_TRUE(PluginRegistry().writeDescription(7002, "{\\rtf1 d}"));
    EXPECT_EQ(ExtensionLibrary::info(7002, ExtensionInfo::Name), A("工具"));
    EXPECT_EQ(ExtensionLibrary::info(7002, ExtensionInfo::ShortDescription), A("说明"));
    EXPECT_EQ(ExtensionLibrary::info(7002, ExtensionInfo::Detail), "{\\rtf1 d}");
    // For plug-ins, the about text is the stored path, a blank line and the author.
    EXPECT_EQ(ExtensionLibrary::info(7002, ExtensionInfo::About), A("%/tools/x.sh\r\n\r\n作者"));
    EXPECT_EQ(ExtensionLibrary::info(7002, ExtensionInfo::Icon), "");  // no .Ico: no icon

    // IDs outside the built-in range answer nothing, and so do listed IDs without a record such as
    // 7003 and IDs never listed.
    for (int id : {0, -3, 1000, 1020, 2000, 7000, 7003, 7099}) EXPECT_EQ(ExtensionLibrary::info(id, 0), "") << id;
    // A record whose ID is not in the list is not a plug-in.
    writeRecord(7010, "孤儿", "x");
    EXPECT_EQ(ExtensionLibrary::info(7010, 0), "");
}

TEST_F(ExtensionLibraryTest, RunningBuiltinsGoesThroughTheBoundWindows) {
    int timedSave = 0;
    // A built-in runs only through a callback bound to it; binding nullptr below unbinds it.
    library.bindBuiltin(1001, [&] { ++timedSave; });
    EXPECT_TRUE(library.isBound(1001));
    EXPECT_TRUE(library.run(1001));
    EXPECT_EQ(timedSave, 1);
    // Not bound (its window does not exist yet): nothing happens.
    EXPECT_FALSE(library.run(1002));
    library.bindBuiltin(1001, nullptr);
    EXPECT_FALSE(library.isBound(1001));
    EXPECT_FALSE(library.run(1001));
    EXPECT_EQ(timedSave, 1);
    // None of these has a plug-in record here, and a failed run must not fall back to the
    // launcher.
    for (int id : {0, 999, 1020, 7000, 7002}) EXPECT_FALSE(library.run(id)) << id;
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(ExtensionLibraryTest, TheTextCalculatorSaysWhereToGetIt) {
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped(prompt);
    // ID 1003 is looked up as a component under PlugIns; when its file is missing the user is told
    // where to download it, and the run fails.
    EXPECT_FALSE(library.run(1003));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].title, A("组件不存在"));
    EXPECT_EQ(prompt.asked()[0].text, A("从Quillmere2.1版本起，此组件不再是自带组件，请到") +
                                          ExtensionLibrary::kComponentDownloadPage + A("下载"));

    // With the component in place it starts in a normal window.
    fs::path program = plugins() / "文本计算器" / "文本计算器";
    fs::create_directories(program.parent_path());
    ASSERT_TRUE(writeFileAtomic(program, "#!/bin/sh\n").ok);
    fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
    // Once the file exists it is started directly without being bound, visible, and with no
    // further prompt.
    EXPECT_TRUE(library.run(1003));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].arguments, std::vector<std::string>{program.string()});
    EXPECT_FALSE(launcher.started[0].hidden);
    EXPECT_EQ(prompt.asked().size(), 1u);
}

TEST_F(ExtensionLibraryTest, RunningAPluginFollowsItsRecord) {
    writeList("[ID分配参数]\r\n最后ID=7004\r\n[ID List]\r\n7002=x\r\n7003=y\r\n7004=z\r\n");
    // "%" is the run directory, "#" before the extension hides the window.
    fs::path script = home / "tools" / "run#.sh";
    fs::create_directories(script.parent_path());
    ASSERT_TRUE(writeFileAtomic(script, "#!/bin/sh\ntrue\n").ok);
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
    writeRecord(7002, "隐藏", "%/tools/run#.sh");
    // The folder flag opens the path as stored, "%" or "#" or not.
    writeRecord(7003, "目录", "%/tools#.x", true);
    writeRecord(7004, "文档", "/nowhere/readme.txt");

    // "%" resolves to the data home, and "#" before ".sh" hides the window, which also suppresses
    // the terminal a visible script would get.
    EXPECT_TRUE(library.run(7002));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].arguments, std::vector<std::string>{(home / "tools/run#.sh").string()});
    EXPECT_TRUE(launcher.started[0].hidden);
    EXPECT_FALSE(launcher.started[0].inTerminal);
    EXPECT_EQ(launcher.started[0].workingDirectory, home / "tools");

    EXPECT_TRUE(library.run(7003));
    // The folder record is opened exactly as stored: "%" is not expanded.
    EXPECT_EQ(launcher.opened, std::vector<fs::path>{"%/tools#.x"});

    // A path that does not exist is left to the platform's start.
    EXPECT_TRUE(library.run(7004));
    ASSERT_EQ(launcher.started.size(), 2u);
    // A path that does not exist is passed as the only argument, as given.
    EXPECT_EQ(launcher.started[1].arguments, std::vector<std::string>{"/nowhere/readme.txt"});

    // Deleted: nothing happens.
    ASSERT_TRUE(PluginRegistry().remove(7002));
    EXPECT_FALSE(library.run(7002));
    EXPECT_EQ(launcher.started.size(), 2u);
}

TEST_F(ExtensionLibraryTest, CommonSlotsShowKnownExtensionsOnly) {
    QuickFunctionModel panel(library);
    panel.refresh();  // no LikePI.ini: eight empty slots
    for (const ExtensionSlot& slot : panel.entries()) EXPECT_TRUE(slot.empty());

    ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("LikePI.ini"),
                                A("[常用扩展]\r\n1=1001\r\n2=0\r\n3=4242\r\n4=7002\r\n5=abc\r\n8=1018\r\n"))
                    .ok);
    writeList("[ID分配参数]\r\n最后ID=7002\r\n[ID List]\r\n7002=x\r\n");
    writeRecord(7002, "外部", "x");
    // LikePI.ini keys 1 to 8 fill slots 0 to 7. A value of 0, an unknown ID, non-numeric text or a
    // missing key leaves the slot empty. 7002 shows because it is both listed and recorded.
    panel.refresh();
    const auto& slots = panel.entries();
    EXPECT_EQ(slots[0].name, A("定时保存"));
    EXPECT_EQ(slots[0].shortDescription, A("定时保存正在编辑的文件"));
    EXPECT_FALSE(slots[0].icon.empty());
    EXPECT_TRUE(slots[1].empty());
    EXPECT_TRUE(slots[2].empty());  // an unknown ID
    EXPECT_EQ(slots[3].name, A("外部"));
    EXPECT_TRUE(slots[4].empty());
    EXPECT_TRUE(slots[5].empty());  // missing key
    EXPECT_EQ(slots[7].name, A("简易代码着色"));

    int runs = 0;
    library.bindBuiltin(1001, [&] { ++runs; });
    // Slot indexes start at 0 here. Empty slots and index 8, past the last slot, run nothing and
    // report false.
    EXPECT_TRUE(panel.activate(0));
    EXPECT_FALSE(panel.activate(1));
    EXPECT_FALSE(panel.activate(2));
    EXPECT_FALSE(panel.activate(8));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(ExtensionLibraryTest, PlacingAnExtensionWritesItsSlot) {
    ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("LikePI.ini"), A("[常用扩展]\r\n1=1001\r\n2=1012\r\n")).ok);
    int changes = 0;
    // The window places ID 1019, and the callback counts each write it makes to the slot file.
    CommonSlotsModel window(1019, [&] { ++changes; });
    EXPECT_EQ(window.placingLabel(), A("正在设置:字符动画播放器"));
    // Slot indexes start at 0, so index 1 shows ID 1012 from key 2.
    EXPECT_EQ(window.slotName(1), A("定位"));
    EXPECT_EQ(window.slotName(2), "");

    EXPECT_TRUE(window.place(2));
    EXPECT_TRUE(window.clear(0));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(window.slotName(2), A("字符动画播放器"));
    // place(2) wrote key 3 and clear(0) wrote key 1 as "0", which the next line checks in the file
    // itself.
    EXPECT_EQ(CommonExtensions().read(), (CommonSlotIds{0, 1012, 1019, 0, 0, 0, 0, 0}));
    EXPECT_EQ(IniFile(DataRoot::userPath("LikePI.ini")).read(A("常用扩展"), "1"), "0");

    // "Write all" puts back what the window holds over an outside change.
    ASSERT_TRUE(CommonExtensions().write(2, 1003));
    // writeAll rewrites all eight slots from the window's copy, so the outside 1003 in slot 2 goes
    // back to 1019, and the write counts as one change.
    EXPECT_TRUE(window.writeAll());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(CommonExtensions().read(), (CommonSlotIds{0, 1012, 1019, 0, 0, 0, 0, 0}));
}

TEST_F(ExtensionLibraryTest, TheLibraryWindowListsSelectsRunsAndDeletes) {
    writeList("[ID分配参数]\r\n最后ID=7004\r\n[ID List]\r\n7004=b\r\n7002=a\r\n");
    writeRecord(7002, "甲", "a");
    writeRecord(7004, "乙", "b");
    ASSERT_TRUE(PluginRegistry().writeIcon(7004, "ico"));
    ExtensionLibraryModel window(library);
    // The 19 built-ins are listed in ID order, so index 5 is 1006.
    ASSERT_EQ(window.builtins().size(), 19u);
    EXPECT_EQ(window.builtins()[5].id, 1006);
    EXPECT_EQ(window.builtins()[5].name, A("Zerva库"));
    ASSERT_EQ(window.externals().size(), 2u);
    // External plug-ins keep the list's order, not ID order.
    EXPECT_EQ(window.externals()[0].id, 7004);  // list order
    EXPECT_EQ(window.externals()[0].icon, "ico");
    EXPECT_TRUE(window.isExternal(7002));
    EXPECT_FALSE(window.isExternal(1001));

    EXPECT_FALSE(window.select(1000));
    EXPECT_EQ(window.current(), 0);
    // With nothing selected, current stays 0 and there is nothing to open.
    EXPECT_FALSE(window.openCurrent());
    EXPECT_TRUE(window.select(7002));
    EXPECT_EQ(window.details().name, A("甲"));
    EXPECT_EQ(window.details().about, A("a\r\n\r\n作者"));

    // This opens plug-in 7002, whose path "a" becomes launcher.started[0].
    EXPECT_TRUE(window.openCurrent());
    EXPECT_FALSE(window.activate(100));  // the "外部插件" node and below run nothing
    EXPECT_TRUE(window.activate(7004));
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].arguments, std::vector<std::string>{"b"});

    ScriptedPrompt prompt;
    ScopedUserPrompt scoped(prompt);
    // A built-in is refused before any confirmation, so only the two questions below are recorded.
    EXPECT_FALSE(window.deletePlugin(1001));  // built-ins cannot be deleted
    prompt.answerConfirm(ConfirmResult::Cancel);
    EXPECT_FALSE(window.deletePlugin(7002));
    EXPECT_TRUE(fs::exists(plugins() / "PI_7002.Ini"));
    prompt.answerConfirm(ConfirmResult::Ok);
    // The second, accepted confirmation deletes the record and takes the plug-in out of the
    // window's list.
    EXPECT_TRUE(window.deletePlugin(7002));
    ASSERT_EQ(prompt.asked().size(), 3u - 1u);
    EXPECT_EQ(prompt.asked()[1].text, A("删除 甲确定？"));
    EXPECT_EQ(prompt.asked()[1].title, A("删除确认"));
    EXPECT_FALSE(fs::exists(plugins() / "PI_7002.Ini"));
    ASSERT_EQ(window.externals().size(), 1u);
    EXPECT_EQ(window.current(), 0);  // the deleted plug-in is no longer current
    // Deleting does not lower 最后ID, so 7002 stays used up.
    EXPECT_EQ(lastId(), "7004");
}

TEST_F(ExtensionLibraryTest, TheEditorWindowSavesNewAndEditedPlugins) {
    fs::path chosen = home / "Tools" / "go#.sh";
    std::vector<std::string> titles;
    fs::path iconStart;
    ASSERT_TRUE(writeFileAtomic(home / "pic.png", "PNGDATA").ok);
    PluginEditorPorts ports;
    // A non-empty start folder marks the icon browse, which gets pic.png. Otherwise it is the path
    // browse, whose filter is checked and which gets chosen.
    ports.chooseFile = [&](std::string_view title, std::string_view filter, const fs::path& start) {
        titles.emplace_back(title);
        if (!start.empty()) {
            iconStart = start;
            return std::optional<fs::path>(home / "pic.png");
        }
        EXPECT_EQ(filter, A("所有文件(*.*)|*.*"));
        return std::optional<fs::path>(chosen);
    };
    ports.chooseFolder = [&](std::string_view title) {
        titles.emplace_back(title);
        return std::optional<fs::path>(home / "文件夹");
    };

    PluginEditorModel window(ports);
    EXPECT_EQ(window.title(), A("新建外部插件"));
    // A new plug-in offers only automatic ID choice.
    EXPECT_EQ(window.idChoices(), std::vector<std::string>{A("自动选择")});
    // A file inside the run directory is stored with "%"; the empty short
    // description takes the path.
    ASSERT_TRUE(window.browsePath());
    EXPECT_EQ(window.form().filePath, "%/Tools/go#.sh");
    EXPECT_EQ(window.form().shortDescription, "%/Tools/go#.sh");
    ASSERT_TRUE(window.browseIcon());
    EXPECT_EQ(window.form().icon, "PNGDATA");
    // The icon dialog opens in the PlugIns/ICO folder of user data.
    EXPECT_EQ(iconStart, DataRoot::userPath("PlugIns/ICO"));
    EXPECT_EQ(titles[1], A("选择一个图标（16x16）"));
    window.form().name = A("运行");
    window.form().about = A("第一行\r\n第二行");
    window.form().description = writeRtf({RichTextRun{"说明"}});

    // The list is empty, so the first automatic ID is 7002 and 最后ID follows it.
    EXPECT_EQ(window.confirm(), 7002);
    EXPECT_EQ(lastId(), "7002");
    IniFile record(plugins() / "PI_7002.Ini");
    EXPECT_EQ(record.read(A("插件属性"), A("名称")), A("运行"));
    EXPECT_EQ(record.read(A("插件属性"), A("文件路径")), "%/Tools/go#.sh");
    // A false folder flag is stored as 假.
    EXPECT_EQ(record.read(A("插件属性"), A("文件夹")), A("假"));
    // The chosen icon's bytes are copied into the plug-in's .Ico file, and the description is
    // stored as the .Rtf file.
    EXPECT_EQ(fileText(plugins() / "PI_7002.Ico"), "PNGDATA");
    EXPECT_EQ(readRtf(*fileText(plugins() / "PI_7002.Rtf"))[0].text, "说明");
    // A line break in a field does not break the record file.
    EXPECT_EQ(PluginRegistry().find(7002)->about, A("第一行\r\n第二行"));
    // One section only, so the line breaks in the about text were not written as new lines of the
    // record file.
    EXPECT_EQ(record.sections().size(), 1u);

    // Editing keeps the ID and leaves 最后ID alone; a ticked folder box
    // asks for a folder, stored as chosen.
    PluginEditorModel edit(ports);
    ASSERT_TRUE(edit.startEdit(7002));
    EXPECT_EQ(edit.title(), A("编辑插件：运行  ID:7002"));
    // Editing offers the plug-in's own ID ahead of automatic choice.
    EXPECT_EQ(edit.idChoices(), (std::vector<std::string>{"7002", A("自动选择")}));
    EXPECT_EQ(edit.form().icon, "PNGDATA");
    edit.form().folder = true;
    ASSERT_TRUE(edit.browsePath());
    EXPECT_EQ(titles.back(), A("选择一个目录"));
    EXPECT_EQ(edit.form().filePath, A((home / "文件夹").string()));
    edit.form().icon.clear();
    EXPECT_EQ(edit.confirm(), 7002);
    EXPECT_EQ(lastId(), "7002");
    // The list line for 7002 takes the new path.
    EXPECT_EQ(IniFile(plugins() / "IDlist.ini").read("ID List", "7002"), A((home / "文件夹").string()));
    EXPECT_TRUE(PluginRegistry().find(7002)->folder);
    // Clearing the icon in the form removes the .Ico file on save.
    EXPECT_FALSE(fs::exists(plugins() / "PI_7002.Ico"));

    // An ID text that names no plug-in ID allocates a new one.
    PluginEditorModel other(ports);
    other.form().idText = "1005";
    // 1005 is a built-in ID, not a plug-in one, so saving allocates the next free plug-in ID and
    // writes no record under 1005.
    EXPECT_EQ(other.confirm(), 7003);
    EXPECT_FALSE(fs::exists(plugins() / "PI_1005.Ini"));
    // A built-in ID cannot be opened for editing.
    EXPECT_FALSE(PluginEditorModel(ports).startEdit(1005));
}

}  // namespace
}  // namespace qm
