/*
 * Checks how SettingsForm moves values between a SettingsStore and the window's controls. Every
 * key makes a round trip store → form → store. List controls turn stored integers into selected
 * indices, some offset by one, and keep their selection when a value has no entry. Integer text
 * boxes are read as leading integers, and the UI skin list strips ".ini" for display and adds it
 * back. The rest checks shortcut fallback, that the initial form writes the shipped defaults, the
 * control table's shape and the fixed code-page list.
 */
#include <gtest/gtest.h>

#include <set>

#include "codec/TextCodec.h"
#include "settings/CodePageList.h"
#include "settings/SettingsForm.h"

namespace qm {
namespace {

using K = SettingKey;

// Turns a UTF-8 literal into the ANSI bytes that the store and form hold, so expected values
// compare in the same encoding.
std::string A(const char* utf8) {
    return utf8ToAnsi(utf8);
}

// Every key with a value that differs from the shipped default and that the
// window can show, so that a key the window drops or mangles shows up.
struct Row {
    const char* key;
    const char* value;
};
// The test checks that this table has exactly kSettingCount distinct keys, each set to a
// non-default value, so any key the form drops or mangles changes the serialized result.
const Row kEveryKey[] = {
    {"路径自动检查", "T"},
    {"安全检查", "F"},
    {"纯文本拖入不弹出提示", "F"},
    {"拖入文件全路径", "F"},
    {"超文本提取链接", "F"},
    {"编辑条目后修改时间", "F"},
    {"习惯_初始展开工具栏", "F"},
    {"使用皮肤", "T"},
    {"使用色彩方案", "T"},
    {"使用透明特效", "T"},
    {"保存无BOM的文件", "T"},
    {"日行一句", "T"},
    {"右键菜单", "F"},
    {"保守防崩溃模式", "T"},
    {"字体加粗", "T"},
    {"行号字体加粗", "T"},
    {"显示行号", "F"},
    {"保存副本", "T"},
    {"实时备份", "T"},
    {"独立副本", "T"},
    {"启动时恢复备份", "T"},
    {"频繁备份", "T"},
    {"ZIP副本", "T"},
    {"使用换位缓冲", "T"},
    {"快速打开", "F"},
    {"启动时展开底部条", "T"},
    {"使用UISkin", "T"},
    {"底部保存按钮_完成模式", "T"},
    {"保存点模式", "F"},
    {"UISkin皮肤文件名", "深蓝.ini"},
    {"临时运行目录", "/tmp/运行"},
    {"直接打开文件类型", "TXT.md"},
    {"Time树总数", "75"},
    {"Zerva最近标签", "读书|旅行"},
    {"Zerva常用标签", "工作"},
    {"你的名字", "张三"},
    {"你的组织或工作室名", "青篁工作室"},
    {"签名", "第一行//*换行符*//第二行"},
    {"ANSI代码页", "10002"},
    {"大尺寸文件标准", "1500"},
    {"字体颜色", "255"},
    {"背景颜色", "65280"},
    {"选中字颜色", "16711680"},
    {"选中字背景色", "1"},
    {"光标颜色", "2"},
    {"编辑框背景颜色", "3"},
    {"皮肤", "10"},
    {"色彩方案", "方案二"},
    {"字体大小", "13"},
    {"字体类型", "宋体"},
    {"快捷键设置", "0,1,0,1,0,1,0,0,0,0,81,87,116,68,70,82,0,0,0,0"},
    {"编码策略", "2"},
    {"工具条图标样式", "3"},
    {"光标粗细", "3"},
    {"行号字体颜色", "4"},
    {"行号字体类型", "黑体"},
    {"行号背景颜色", "5"},
    {"行号字体大小", "8"},
    {"行号间隔宽", "20"},
    {"副本目录", "/home/副本"},
};

// Starts from the defaults and lets parse override only the keys named in the lines. For example,
// storeFrom("[皮肤]7") is the default store with SkinIndex set to 7.
SettingsStore storeFrom(std::string_view utf8Lines) {
    SettingsStore store = SettingsStore::withDefaults();
    store.parse(utf8ToAnsi(utf8Lines));
    return store;
}

TEST(SettingsForm, EveryKeySurvivesStoreToWindowToStore) {
    std::string lines;
    std::set<std::string> keys;
    for (const Row& row : kEveryKey) {
        keys.insert(row.key);
        // Each row becomes its own CRLF-separated "[key]value" line, in the same form that parse
        // reads from SetMe.txt.
        lines += std::string("\r\n[") + row.key + "]" + row.value;
    }
    // ASSERT stops the test at once if the table itself is short or repeats a key, before any
    // round trip is judged.
    ASSERT_EQ(keys.size(), kSettingCount);
    for (const SettingDefinition& def : settingDefinitions()) {
        ASSERT_TRUE(keys.count(def.name)) << def.name;
        for (const Row& row : kEveryKey)
            if (def.name == std::string(row.key)) {
                // A row equal to its default would still pass after being dropped, because the
                // target store starts from the defaults.
                EXPECT_STRNE(row.value, def.defaultValue) << def.name;
            }
    }
    const SettingsStore source = storeFrom(lines);

    SettingsForm form = SettingsForm::initial();
    form.fromStore(source);
    SettingsStore target = SettingsStore::withDefaults();
    form.toStore(target);

    // ShowLineNumbers has control kind None, so toStore leaves the target's default (true) while
    // the source holds F. Copying the source's flag lines up that one key before the whole-file
    // comparison.
    EXPECT_TRUE(target.flag(K::ShowLineNumbers)) << "the line-number margin has no control: left alone";
    target.setFlag(K::ShowLineNumbers, source.flag(K::ShowLineNumbers));
    // Comparing serialized bytes checks every key at once, including the flags, integers, texts
    // and shortcuts.
    EXPECT_EQ(target.serialize(), source.serialize());
}

TEST(SettingsForm, ListsShowTheStoredValueAsTheyDescribe) {
    SettingsForm form = SettingsForm::initial();
    form.fromStore(
        storeFrom("[超文本提取链接]F\r\n[皮肤]7\r\n[编码策略]1\r\n[工具条图标样式]2\r\n[光标粗细]1"
                  "\r\n[ANSI代码页]949\r\n[UISkin皮肤文件名]蓝调.ini"));
    // A flag shown as a list: F selects entry 0.
    EXPECT_EQ(form.selectedIndex(K::DropHtmlExtractLinks), 0);
    EXPECT_EQ(form.selectedIndex(K::SkinIndex), 7);
    EXPECT_EQ(form.selectedIndex(K::EncodingStrategy), 1);
    // ToolbarStyle and CaretWidth store the selected index plus one, so the stored values 2 and 1
    // select indices 1 and 0.
    EXPECT_EQ(form.selectedIndex(K::ToolbarStyle), 1) << "selected index + 1";
    EXPECT_EQ(form.selectedIndex(K::CaretWidth), 0) << "selected index + 1";
    // 949 is the eleventh entry of the fixed code-page list checked at the end of this file, so
    // its index is 10.
    EXPECT_EQ(form.selectedIndex(K::AnsiCodePage), 10);
    EXPECT_EQ(form.text(K::UiSkinFile), A("蓝调")) << "the list shows the name without .ini";
    // TimeTreeSize was not in the lines, so the form shows the store's default of 50 as text.
    EXPECT_EQ(form.text(K::TimeTreeSize), "50");
    EXPECT_EQ(form.text(K::LargeFileThreshold), "2048") << "a value outside the list is still shown";
}

// Each case stores a value that no list entry stands for. Examples are a code page absent from the
// list, a skin index past the end or below zero, and an offset list's 0 or out-of-range value.
TEST(SettingsForm, ValuesNoEntryStandsForLeaveTheSelectionUnchanged) {
    struct Case {
        const char* line;
        SettingKey key;
    };
    const Case cases[] = {
        {"[ANSI代码页]950", K::AnsiCodePage},  // BIG5 is 10002 here, 950 is not listed
        {"[ANSI代码页]0", K::AnsiCodePage},
        {"[皮肤]11", K::SkinIndex},
        {"[皮肤]-1", K::SkinIndex},
        {"[编码策略]3", K::EncodingStrategy},
        {"[工具条图标样式]0", K::ToolbarStyle},
        {"[光标粗细]4", K::CaretWidth},
    };
    for (const Case& c : cases) {
        SettingsForm form = SettingsForm::initial();
        // The baseline selections that each unlisted value must leave in place.
        form.fromStore(storeFrom("[ANSI代码页]949\r\n[皮肤]3\r\n[编码策略]2\r\n[工具条图标样式]3\r\n[光标粗细]1"));
        const int before = form.selectedIndex(c.key);
        // Parses the single case line over the defaults; only c.key is checked, so the other keys
        // falling back to defaults does not matter.
        SettingsStore store = storeFrom(c.line);
        form.fromStore(store);
        EXPECT_EQ(form.selectedIndex(c.key), before) << c.line;

        // The store still holds the unlisted value, for example 950. toStore must overwrite it
        // with the kept selection, 949, which is why the expected store is the baseline.
        form.toStore(store);
        const SettingsStore expected =
            storeFrom("[ANSI代码页]949\r\n[皮肤]3\r\n[编码策略]2\r\n[工具条图标样式]3\r\n[光标粗细]1");
        EXPECT_EQ(store.integer(c.key), expected.integer(c.key)) << c.line;
    }
}

TEST(SettingsForm, TextListsAreTakenAsLeadingIntegers) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces are skipped and trailing junk is ignored, so " 250abc" gives 250. Text with
    // no digits gives 0, and a value past the int range clamps to 2147483647.
    const Case cases[] = {{"100", 100}, {" 250abc", 250}, {"", 0}, {"abc", 0}, {"-3", -3}, {"99999999999", 2147483647}};
    // The four keys shown through IntegerText-style boxes; each gets every case on a fresh form.
    for (SettingKey key : {K::TimeTreeSize, K::LargeFileThreshold, K::FontSize, K::LineNumberExtraWidth}) {
        for (const Case& c : cases) {
            SettingsForm form = SettingsForm::initial();
            form.setText(key, c.text);
            SettingsStore store = SettingsStore::withDefaults();
            form.toStore(store);
            EXPECT_EQ(store.integer(key), c.value) << settingDefinition(key).name << " '" << c.text << "'";
        }
    }
}

TEST(SettingsForm, UiSkinListAddsIniAndItsFirstEntryMeansNone) {
    struct Case {
        const char* stored;
        const char* shown;
        const char* storedAgain;
    };
    // The empty name shows as the list's first entry and is stored empty again. "Night.INI" loses
    // its suffix regardless of case but comes back as ".ini", and "plain" gains ".ini" on the way
    // back.
    const Case cases[] = {
        {"", "[不使用]", ""},
        {"深蓝.ini", "深蓝", "深蓝.ini"},
        {"Night.INI", "Night", "Night.ini"},
        {"plain", "plain", "plain.ini"},
    };
    for (const Case& c : cases) {
        SettingsStore store = SettingsStore::withDefaults();
        store.setText(K::UiSkinFile, A(c.stored));
        SettingsForm form = SettingsForm::initial();
        form.fromStore(store);
        EXPECT_EQ(form.text(K::UiSkinFile), A(c.shown)) << c.stored;
        form.toStore(store);
        EXPECT_EQ(store.text(K::UiSkinFile), A(c.storedAgain)) << c.stored;
    }
}

TEST(SettingsForm, ShortcutsKeepTheirKeyWhenTheStoredCodeIsNotOffered) {
    SettingsForm form = SettingsForm::initial();
    // Entry 11 names K (75), which the key lists do not offer.
    form.fromStore(storeFrom("[快捷键设置]1,0,1,1,1,1,0,0,0,0,75,70,69,112,113,116,0,0,0,0"));
    EXPECT_TRUE(form.shortcut(ShortcutTable::OpenArchive).enabled);
    // The unoffered code leaves the form's initial key index, so saving writes that key's code
    // (83) in place of 75.
    EXPECT_EQ(form.shortcut(ShortcutTable::OpenArchive).keyIndex, 5) << "S, the initial key, stays";
    EXPECT_FALSE(form.shortcut(ShortcutTable::OpenExtensions).enabled);
    EXPECT_EQ(form.shortcut(ShortcutTable::OpenExtensions).keyIndex, 7) << "F";
    EXPECT_EQ(form.shortcut(ShortcutTable::EncodingToUnicode).keyIndex, 12) << "F5";

    // A default-constructed store has an empty shortcut table, so everything serialized comes from
    // the form.
    SettingsStore store;
    form.toStore(store);
    EXPECT_EQ(store.shortcuts().serialize(), "1,0,1,1,1,1,0,0,0,0,83,70,69,112,113,116,0,0,0,0");

    // A key index of -1 means no key is selected and is written as code 0.
    form.setShortcut(ShortcutTable::OpenSettings, {true, -1});
    form.toStore(store);
    EXPECT_EQ(store.shortcuts().keyCode(ShortcutTable::OpenSettings), 0) << "no key chosen";
}

TEST(SettingsForm, InitialStateIsTheShippedDefaults) {
    SettingsStore store;
    // Set beforehand because the form has no control for ShowLineNumbers and the shipped default
    // for it is on.
    store.setFlag(K::ShowLineNumbers, true);
    SettingsForm::initial().toStore(store);
    EXPECT_EQ(store, SettingsStore::withDefaults());
}

TEST(SettingControls, OneRowPerKeyInKeyOrderWithAControlOfTheKeysKind) {
    const auto& rows = settingControls();
    for (size_t i = 0; i < kSettingCount; ++i) {
        const SettingControl& row = rows[i];
        const SettingDefinition& def = settingDefinitions()[i];
        ASSERT_EQ(row.key, def.key) << i;
        switch (row.kind) {
            case SettingControlKind::Check:
            case SettingControlKind::FlagList:
                EXPECT_EQ(def.kind, SettingKind::Flag) << def.name;
                break;
            case SettingControlKind::IndexList:
            case SettingControlKind::IntegerText:
            case SettingControlKind::Colour:
            case SettingControlKind::CodePage:
                EXPECT_EQ(def.kind, SettingKind::Integer) << def.name;
                break;
            case SettingControlKind::Text:
            case SettingControlKind::UiSkinList:
                EXPECT_EQ(def.kind, SettingKind::Text) << def.name;
                break;
            case SettingControlKind::Shortcuts:
                EXPECT_EQ(def.kind, SettingKind::Shortcuts) << def.name;
                break;
            // None is allowed only for ShowLineNumbers, the one key the window does not show.
            case SettingControlKind::None:
                EXPECT_EQ(row.key, K::ShowLineNumbers);
                break;
        }
        // A list control with no choices could never show a value, so both list kinds must carry
        // some.
        if (row.kind == SettingControlKind::FlagList || row.kind == SettingControlKind::IndexList) {
            EXPECT_FALSE(row.choices.empty()) << def.name;
        }
    }
}

TEST(CodePageList, FixedEntriesInOrderWithTheDefaultMarked) {
    const auto& entries = CodePageList::entries();
    std::vector<std::string> labels;
    for (const CodePageEntry& e : entries) labels.push_back(ansiToUtf8(CodePageList::label(e)));
    EXPECT_EQ(labels, (std::vector<std::string>{"20127 ASCII", "20936 GB2312", "936 GBK(默认)", "10002 BIG5",
                                                "932 SHIFT_JIS", "65001 UTF-8", "99916 UTF-16", "999162 UTF-16BE",
                                                "999161 UTF-16LE", "28591 ISO-8859-1", "949 EUC-KR"}));
    // 936 sits at index 2. 950 has no entry and gives -1, which is why the form keeps its
    // selection for 950 above.
    EXPECT_EQ(CodePageList::indexOf(936), 2);
    EXPECT_EQ(CodePageList::indexOf(950), -1);
}

}  // namespace
}  // namespace qm
