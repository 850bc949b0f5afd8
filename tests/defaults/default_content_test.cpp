// The default UserData folder as a first run leaves it, read through the
// program's own readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "defaults/FirstRun.h"
#include "extensions/CommonExtensions.h"
#include "extensions/PluginRegistry.h"
#include "extensions/RichText.h"
#include "settings/HabitStore.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// Returns the bytes ansiLiteral gives for the UTF-8 literal as a std::string, so that section and
// key names compare equal to the GBK bytes the shipped files hold.
std::string A(const char* utf8) {
    return ansiLiteral(utf8);
}

// A file that cannot be read gives "<missing>" instead of an empty string, so an equality failure
// shows a missing file apart from an empty one.
std::string bytesOf(const fs::path& file) {
    std::string bytes;
    return readFile(file, bytes) ? bytes : "<missing>";
}

// Gives "1", "2", … up to count, in ascending order; a count of zero or less gives an empty list.
// The history and recent-file sections are expected to number their keys exactly this way.
std::vector<std::string> numberedKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 1; i <= count; ++i) keys.push_back(std::to_string(i));
    return keys;
}

// Names (UTF-8, without extension) of the files in a folder with the extension.
std::set<std::string> stems(const fs::path& folder, const std::string& extension) {
    // Only the folder itself is walked, not its subfolders. Both extensions pass through
    // upperAscii, so ".TXT" on disk matches ".txt" asked for. The extension from path includes its
    // dot, so callers pass ".txt", not "txt".
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (ansi::upperAscii(entry.path().extension().string()) == ansi::upperAscii(extension))
            names.insert(entry.path().stem().string());
    return names;
}

// First-run setup runs once for the whole suite into one temporary root, and every test reads that
// same UserData tree. A test that must change a file, as the ID allocation below does, works on a
// copy so that the other tests still see the shipped state.
class DefaultContent : public testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = std::make_unique<test::TempDir>();
        FirstRunResult result = runFirstRunSetup(root_->path());
        // Both flags must hold: the folder must be newly created and also fully written. The
        // setup's error text is printed when either is false.
        ASSERT_TRUE(result.firstRun && result.complete) << result.error;
    }
    // Releases the temporary root after the last test of the suite.
    static void TearDownTestSuite() { root_.reset(); }

    // An empty relative path returns the UserData folder itself; appending an empty path would
    // instead leave a trailing separator on it.
    static fs::path userData(const std::string& relative = {}) {
        return relative.empty() ? root_->path() / "UserData" : root_->path() / "UserData" / relative;
    }

    static std::unique_ptr<test::TempDir> root_;
};

// The static member needs this definition outside the class; it stays null until SetUpTestSuite
// fills it.
std::unique_ptr<test::TempDir> DefaultContent::root_;

// Three checks in turn: the written file is byte for byte the shipped reference, parsing it gives
// exactly the default settings, and serialising that store writes the same bytes back.
TEST_F(DefaultContent, SetMeIsTheShippedFileAndParsesToTheDefaults) {
    const std::string bytes = bytesOf(userData("SetMe.txt"));
    EXPECT_EQ(bytes, bytesOf(fs::path(QM_TEST_DATA_DIR) / "settings" / "SetMe-default.txt"));

    SettingsStore store;
    store.load(userData("SetMe.txt"));
    EXPECT_FALSE(store.fileMissing());
    EXPECT_TRUE(store == SettingsStore::withDefaults());
    EXPECT_EQ(store.serialize(), bytes);
}

TEST_F(DefaultContent, HabitIniHoldsGeometryAndEmptyHistories) {
    IniFile habit(userData("Habit.ini"));
    std::vector<std::string> sections = habit.sections();
    EXPECT_EQ(sections, (std::vector<std::string>{A("QUILLMERE"), A("Zerva"), A("搜索历史"), A("阅读位置"),
                                                  A("替换历史_把"), A("替换历史_替换为")}));

    const std::string window = "QUILLMERE";
    EXPECT_EQ(habit.read(window, A("窗口左边")), "240");
    EXPECT_EQ(habit.read(window, A("窗口顶边")), "120");
    EXPECT_EQ(habit.read(window, A("窗口宽度")), "900");
    EXPECT_EQ(habit.read(window, A("窗口透明度")), "100");
    // The default "none" is returned only for a missing key, so an empty result shows the key is
    // present with an empty value.
    EXPECT_EQ(habit.read(window, A("检查更新时间"), "none"), "");
    // The height line carries no "=": the reader skips it and the window keeps its designed height.
    EXPECT_NE(bytesOf(userData("Habit.ini")).find("\r\n" + A("窗口高度") + "\r\n"), std::string::npos);
    // Because the height line has no "=", read returns the 640 default given here, not a value
    // from the file.
    EXPECT_EQ(habit.read(window, A("窗口高度"), "640"), "640");
    EXPECT_EQ(habit.read("ZERVA", A("使用ZERVAMINI按键")), "1");

    // Each history section must hold exactly the keys 1 to n in order, and HistoryList::read must
    // find every entry empty.
    for (const auto& [section, length] : std::map<std::string, int>{
             {A("搜索历史"), 10}, {A("阅读位置"), 20}, {A("替换历史_把"), 10}, {A("替换历史_替换为"), 10}}) {
        EXPECT_EQ(habit.keys(section), numberedKeys(length)) << ansiToUtf8(section);
        for (const std::string& entry : HistoryList::read(habit, section, length)) EXPECT_EQ(entry, "");
    }
}

TEST_F(DefaultContent, LikePiNamesTheEightCommonExtensions) {
    EXPECT_EQ(CommonExtensions(userData("LikePI.ini")).read(),
              (CommonSlotIds{1001, 1012, 1014, 1013, 1010, 1015, 1007, 1018}));
}

TEST_F(DefaultContent, ThreeExternalPluginsLoadByTheListRule) {
    // The list is read by line position: two section headers and 最后ID first.
    std::vector<std::string> lines = ansi::splitBytes(bytesOf(userData("PlugIns/IDlist.ini")), "\r\n");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{A("[ID分配参数]"), A("最后ID=7005"), "[ID List]"}));

    PluginRegistry registry(userData("PlugIns"));
    // The empty piece after the final line break reads as ID 0, which names no plug-in.
    std::vector<int> ids = registry.listedIds();
    std::erase(ids, 0);
    EXPECT_EQ(ids, (std::vector<int>{7002, 7004, 7005}));

    struct Expected {
        int id;
        const char* name;
        const char* program;
    };
    // load() is checked by index against this table, so its plug-ins must come out in this same
    // order of IDs.
    const Expected expected[] = {{7002, "计算器", "gnome-calculator"},
                                 {7004, "终端", "x-terminal-emulator"},
                                 {7005, "配置编辑器", "dconf-editor"}};
    std::vector<ExternalPlugin> plugins = registry.load();
    ASSERT_EQ(plugins.size(), std::size(expected));
    for (size_t i = 0; i < plugins.size(); ++i) {
        const ExternalPlugin& plugin = plugins[i];
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(plugin.id, expected[i].id);
        EXPECT_EQ(plugin.name, A(expected[i].name));
        EXPECT_EQ(plugin.filePath, expected[i].program);
        EXPECT_FALSE(plugin.folder);
        EXPECT_FALSE(plugin.shortDescription.empty());
        EXPECT_FALSE(plugin.about.empty());

        std::vector<RichTextRun> runs = readRtf(registry.description(plugin.id));
        ASSERT_FALSE(runs.empty());
        EXPECT_TRUE(runs[0].bold);
        EXPECT_EQ(runs[0].text, expected[i].name) << "the detail text opens with the name in bold";
        std::string text;
        for (const RichTextRun& run : runs) text += run.text;
        EXPECT_TRUE(text.starts_with(std::string(expected[i].name) + "\n"));
        EXPECT_GT(text.size(), 40u);

        std::string icon = registry.icon(plugin.id);
        // The six bytes are the ICO header as little-endian words: reserved 0, type 1 for an icon,
        // and an image count of 1.
        EXPECT_EQ(icon.substr(0, 6), std::string("\0\0\1\0\1\0", 6)) << "one image in an ICO file";
    }

    // 最后ID is usable as it ships: the next plug-in gets 7006.
    test::TempDir copy;
    // Only the list file is copied into a fresh folder, so whatever allocateId changes stays out
    // of the shared suite tree. With 最后ID=7005 shipped, the next ID is 7006.
    fs::copy_file(registry.listFile(), copy / "IDlist.ini");
    EXPECT_EQ(PluginRegistry(copy.path()).allocateId("tool"), 7006);
}

TEST_F(DefaultContent, CodeColouringFilesParseWithTheShippedSections) {
    IniFile setting(userData("PlugIns/CodeHL/setting.ini"));
    EXPECT_EQ(setting.read(A("选项"), A("自动使用代码着色")), A("假"));
    EXPECT_EQ(setting.read(A("选项"), A("菜单加入代码着色")), A("假"));

    // The document is passed in by reference because the returned node is only valid while its
    // document lives. When the root element is missing, pugixml returns an empty node, so the
    // later loops see no children and the count checks fail.
    auto load = [&](const char* name, pugi::xml_document& doc) {
        fs::path file = userData(std::string("PlugIns/CodeHL/") + name);
        // The declaration line must match exactly, including its CR LF line end.
        EXPECT_TRUE(bytesOf(file).starts_with("<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n")) << name;
        pugi::xml_parse_result parsed = doc.load_file(file.c_str());
        EXPECT_TRUE(parsed) << name << ": " << parsed.description();
        return doc.child("ROzozAdoz");
    };

    pugi::xml_document configDoc, langsDoc, stylersDoc;
    pugi::xml_node config = load("config.xml", configDoc);
    EXPECT_STREQ(config.child_value("IndentsSize"), "8");
    EXPECT_STREQ(config.child_value("UseIndentsSize"), "1");
    EXPECT_STREQ(config.child_value("LineBColor"), "8421504");
    EXPECT_STREQ(config.child_value("LineFColor"), "8421504");

    std::map<std::string, std::set<std::string>> keywordLists;  // language -> list names
    std::vector<std::string> languages;
    // The languages are read before the stylers so that keywordLists is complete when each
    // keywordClass is checked. Every language needs at least one list, and each of its lists must
    // be longer than 10 bytes.
    for (pugi::xml_node language : load("langs.xml", langsDoc).child("Languages").children("Language")) {
        std::string name = language.attribute("name").value();
        languages.push_back(name);
        for (pugi::xml_node list : language.children("Keywords")) {
            EXPECT_GT(std::string(list.child_value()).size(), 10u) << name;
            keywordLists[name].insert(list.attribute("name").value());
        }
        EXPECT_FALSE(keywordLists[name].empty()) << name;
    }
    EXPECT_EQ(languages, (std::vector<std::string>{"c", "cpp", "perl", "html", "javascript", "VBS"}));

    // Style counts of the shipped sections, and the style bits their lexers use.
    const std::map<std::string, std::pair<size_t, int>> lexers = {
        {"c", {16, 5}}, {"cpp", {17, 5}}, {"perl", {19, 5}}, {"html", {10, 7}}, {"javascript", {10, 7}}};
    pugi::xml_node stylers = load("stylers.xml", stylersDoc);
    std::map<std::string, size_t> counts;
    for (pugi::xml_node lexer : stylers.child("LexerStyles").children("LexerType")) {
        std::string name = lexer.attribute("name").value();
        // An unknown lexer must end the test here, because lexers.at(name) below would throw for
        // it.
        ASSERT_TRUE(lexers.count(name)) << name;
        std::set<int> ids;
        for (pugi::xml_node style : lexer.children("WordsStyle")) {
            ++counts[name];
            int id = style.attribute("styleID").as_int(-1);
            EXPECT_TRUE(id >= 0 && id < (1 << lexers.at(name).second)) << name << " " << id;
            // insert returns false as its second value when the ID is already in the set, so any
            // styleID used twice in one lexer fails.
            EXPECT_TRUE(ids.insert(id).second) << name << " repeats style " << id;
            EXPECT_FALSE(std::string(style.attribute("name").value()).empty());
            EXPECT_FALSE(std::string(style.attribute("fontName").value()).empty());
            for (const char* colour : {"fgColor", "bgColor"}) {
                std::string text = style.attribute(colour).value();
                // The digit-only test runs first, so stoll only ever sees decimal digits. The
                // value must also be at most 0xFFFFFF (16777215), the largest 24-bit colour.
                EXPECT_TRUE(!text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                            std::stoll(text) <= 0xFFFFFF)
                    << name << " " << colour << "=" << text;
            }
            // as_int(-1) turns a missing fontStyle into -1, so a missing attribute fails this
            // check instead of passing as 0.
            EXPECT_TRUE(style.attribute("fontStyle").as_int(-1) >= 0 && style.attribute("fontStyle").as_int() <= 7);
            EXPECT_GT(style.attribute("fontSize").as_int(), 0);
            if (pugi::xml_attribute keywords = style.attribute("keywordClass")) {
                EXPECT_TRUE(keywordLists[name].count(keywords.value())) << name << " " << keywords.value();
            }
        }
    }
    // counts[name] is 0 for any lexer the stylers file lacks, so every lexer in the table must be
    // present with exactly its count of styles.
    for (const auto& [name, expected] : lexers) EXPECT_EQ(counts[name], expected.first) << name;
    // Only the first WordsStyle of the first LexerType is checked for this font name.
    EXPECT_EQ(
        std::string(stylers.child("LexerStyles").child("LexerType").child("WordsStyle").attribute("fontName").value()),
        A("//配色默认字体//"));
    EXPECT_TRUE(stylers.child("GlobalStyles").child("WidgetStyle"));
}

TEST_F(DefaultContent, MarkdownStylesWithTheActiveOneInPlace) {
    // The setting file holds only the active style's name as GBK bytes, with no line end. The
    // stems on the next line are compared as UTF-8.
    EXPECT_EQ(bytesOf(userData("PlugIns/Markdown/css/setting.ini")), A("默认风格"));
    EXPECT_EQ(stems(userData("PlugIns/Markdown/css"), ".css"),
              (std::set<std::string>{"默认风格", "默认风格_白色背景", "衬线风格"}));
    std::string active = bytesOf(userData("PlugIns/Markdown/css/默认风格.css"));
    EXPECT_NE(active.find("body {"), std::string::npos);
    // temp.css must be an exact copy of the active sheet.
    EXPECT_EQ(bytesOf(userData("PlugIns/Markdown/temp.css")), active);
}

TEST_F(DefaultContent, GlyphreelRecentListIsEmpty) {
    IniFile list(userData("PlugIns/Glyphreel/list.ini"));
    std::vector<std::string> keys = numberedKeys(20);
    // 总数 must be the first key, ahead of 1 to 20.
    keys.insert(keys.begin(), A("总数"));
    EXPECT_EQ(list.keys(A("最近文件")), keys);
    EXPECT_EQ(list.read(A("最近文件"), A("总数")), "0");
    // With "x" as the default, an empty result shows that each numbered key is present but holds
    // no value.
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(list.read(A("最近文件"), std::to_string(i), "x"), "");
    EXPECT_GT(bytesOf(userData("PlugIns/Glyphreel/info.txt")).size(), 100u);
}

TEST_F(DefaultContent, ReplaceAndTallyTablesAreWellFormed) {
    // The separator takes a whole line: it starts and ends with CR LF, so the last find line and
    // the first replacement line carry no line end of their own.
    const std::string separator = "\r\n\\\\\\\\\\\\1-2/////\r\n";
    EXPECT_EQ(stems(userData("常用替换表"), ".txt"), (std::set<std::string>{"中文标点转英文标点", "常见错别字纠正"}));
    for (const auto& entry : fs::directory_iterator(userData("常用替换表"))) {
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<std::string> parts = ansi::splitBytes(bytesOf(entry.path()), separator);
        // Exactly two parts means the separator appears exactly once in each table.
        ASSERT_EQ(parts.size(), 2u);
        std::vector<std::string> finds = ansi::splitBytes(parts[0], "\r\n");
        std::vector<std::string> replacements = ansi::splitBytes(parts[1], "\r\n");
        EXPECT_GE(finds.size(), 10u);
        // Find and replacement lines pair up by index, so the two halves must have equal length.
        // Each pair must be non-empty on both sides and must actually change the text.
        EXPECT_EQ(finds.size(), replacements.size()) << "every find line has its own replacement";
        for (size_t i = 0; i < finds.size(); ++i) {
            EXPECT_FALSE(finds[i].empty() || replacements[i].empty()) << "line " << i + 1;
            EXPECT_NE(finds[i], replacements[i]) << "line " << i + 1;
        }
    }

    EXPECT_EQ(stems(userData("常用批量统计表"), ".txt"), (std::set<std::string>{"中文标点"}));
    std::vector<std::string> strings = ansi::splitBytes(bytesOf(userData("常用批量统计表/中文标点.txt")), "\r\n");
    EXPECT_GE(strings.size(), 10u);
    EXPECT_EQ(std::set<std::string>(strings.begin(), strings.end()).size(), strings.size()) << "no string twice";
    EXPECT_EQ(std::count(strings.begin(), strings.end(), ""), 0);
}

TEST_F(DefaultContent, WindowColourSchemeHoldsZeros) {
    // The file must be exactly these five bytes, with no line end.
    EXPECT_EQ(bytesOf(userData("Skins/色彩方案1.color")), "0,0,0");
}

// The pictures the file associations name for the program's own types.
TEST_F(DefaultContent, EveryOwnFileTypeHasItsIcon) {
    for (const char* name : {"TXTv.ico", "TXTList.ico", "qutxt.ico"}) {
        const std::string icon = bytesOf(userData(std::string("Skins/ICO/ICO/") + name));
        // The first four bytes of an ICO file are the reserved word 0 and the type word 1.
        EXPECT_EQ(icon.substr(0, 4), std::string("\0\0\1\0", 4)) << name << ": an ICO file";
    }
}

// The sixteen keys of a text colour scheme and the settings they mirror.
enum class Form { Colour, Integer, Text, Bold };
// Each entry pairs a key of a colour scheme file with the setting it mirrors; form decides how its
// value is checked and how the default is written.
struct SchemeKey {
    const char* key;
    SettingKey setting;
    Form form;
};
// The order matters: the range checks below use positions 2, 9, 13 and 14, which are font size,
// caret width, line-number font size and line-number gap.
const SchemeKey kSchemeKeys[] = {
    {"设置xUI_字体颜色", SettingKey::TextColour, Form::Colour},
    {"设置xUI_光标颜色", SettingKey::CaretColour, Form::Colour},
    {"设置xUI_字体大小", SettingKey::FontSize, Form::Integer},
    {"设置xUI_字体类型", SettingKey::FontFace, Form::Text},
    {"设置xUI_背景颜色", SettingKey::BackgroundColour, Form::Colour},
    {"设置xUI_编辑框背景颜色", SettingKey::EditorBackgroundColour, Form::Colour},
    {"设置xUI_字体加粗", SettingKey::FontBold, Form::Bold},
    {"设置xUI_选中字颜色", SettingKey::SelectionForeColour, Form::Colour},
    {"设置xUI_选中字背景色", SettingKey::SelectionBackColour, Form::Colour},
    {"设置xUI_光标粗细", SettingKey::CaretWidth, Form::Integer},
    {"设置XUI_行号字体类型", SettingKey::LineNumberFontFace, Form::Text},
    {"设置xUI_行号字体颜色", SettingKey::LineNumberColour, Form::Colour},
    {"设置xUI_行号背景颜色", SettingKey::LineNumberBackColour, Form::Colour},
    {"设置xUI_行号字体大小", SettingKey::LineNumberFontSize, Form::Integer},
    {"设置xUI_行号间隔宽", SettingKey::LineNumberExtraWidth, Form::Integer},
    {"设置xUI_行号字体加粗", SettingKey::LineNumberFontBold, Form::Bold},
};

TEST_F(DefaultContent, TwentyFourTextColourSchemes) {
    const fs::path folder = userData("UI/文本配色方案");
    EXPECT_EQ(stems(folder, ".txt"), (std::set<std::string>{"[Quillmere 2.7]_默认",
                                                            "[Quillmere 2.7]_浅行号",
                                                            "[Quillmere2_暗灰]_夜间_纯灰黑",
                                                            "亮色_乳白",
                                                            "亮色_乳白_小字体",
                                                            "亮色_乳蓝",
                                                            "亮色_深海绿",
                                                            "亮色_灰蓝",
                                                            "亮色_玫紫",
                                                            "亮色_笔记白",
                                                            "亮色_轻濛绿",
                                                            "夜间_古典绿",
                                                            "夜间_墨绿",
                                                            "夜间_森黑",
                                                            "夜间_灰蓝",
                                                            "夜间_霓色红黑",
                                                            "彩调_淡紫",
                                                            "彩调_硬绿",
                                                            "彩调_绸蓝",
                                                            "彩调_苔绿",
                                                            "彩调_跑道红",
                                                            "暗色_黑白DOS",
                                                            "亮色_宋体",
                                                            "亮色_微软雅黑"}));

    const std::string section = A("文本配色方案");
    std::set<std::vector<std::string>> distinct;
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        IniFile scheme(entry.path());
        // Each scheme file must hold one section and nothing else.
        EXPECT_EQ(scheme.sections(), std::vector<std::string>{section});
        std::vector<std::string> values;
        for (const SchemeKey& k : kSchemeKeys) {
            std::string value = scheme.read(section, A(k.key));
            values.push_back(value);
            // The number is only meaningful for Colour values that passed the digit test, for
            // example "16777215" gives 16777215; Text and Bold values are never judged by it.
            long long number = ansi::leadingNumber(value);
            bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            switch (k.form) {
                case Form::Colour:
                    EXPECT_TRUE(digits && number <= 0xFFFFFF) << k.key << "=" << value;
                    break;
                case Form::Integer:
                    EXPECT_TRUE(digits) << k.key << "=" << value;
                    break;
                case Form::Text:
                    EXPECT_FALSE(value.empty()) << k.key;
                    break;
                case Form::Bold:
                    EXPECT_TRUE(value == A("真") || value == A("假")) << k.key;
                    break;
            }
        }
        // The settings window offers sizes 8 to 14, caret widths 1 to 3 and gaps 0 to 20.
        EXPECT_TRUE(ansi::leadingNumber(values[2]) >= 8 && ansi::leadingNumber(values[2]) <= 14);
        EXPECT_TRUE(ansi::leadingNumber(values[13]) >= 8 && ansi::leadingNumber(values[13]) <= 14);
        EXPECT_TRUE(ansi::leadingNumber(values[9]) >= 1 && ansi::leadingNumber(values[9]) <= 3);
        EXPECT_TRUE(ansi::leadingNumber(values[14]) >= 0 && ansi::leadingNumber(values[14]) <= 20);
        // The set holds whole value vectors, so the insert fails only when all sixteen values
        // equal those of a scheme already seen.
        EXPECT_TRUE(distinct.insert(values).second) << "the same values as another scheme";
    }

    // The default scheme holds exactly the default settings.
    SettingsStore defaults = SettingsStore::withDefaults();
    IniFile scheme(folder / "[Quillmere 2.7]_默认.txt");
    for (const SchemeKey& k : kSchemeKeys) {
        std::string expected;
        switch (k.form) {
            case Form::Colour:
            case Form::Integer:
                // Colours and integers are both written as the decimal form of the integer
                // setting; bold is written as the GBK bytes of 真 or 假.
                expected = std::to_string(defaults.integer(k.setting));
                break;
            case Form::Text:
                expected = defaults.text(k.setting);
                break;
            case Form::Bold:
                expected = defaults.flag(k.setting) ? A("真") : A("假");
                break;
        }
        EXPECT_EQ(scheme.read(section, A(k.key)), expected) << k.key;
    }
}

TEST_F(DefaultContent, TextFilesAreGbkWithCrLf) {
    const std::set<std::string> textExtensions = {".INI", ".TXT", ".XML", ".CSS", ".RTF", ".COLOR"};
    const CodecPolicy strict{.conservative = true, .strategy = EncodingStrategy::Strict};
    size_t checked = 0;
    // The walk is recursive over all of UserData. Files are picked by upper-cased extension, so
    // ".ini" and ".INI" both count.
    for (const auto& entry : fs::recursive_directory_iterator(userData())) {
        std::string extension = ansi::upperAscii(entry.path().extension().string());
        if (!entry.is_regular_file() || !textExtensions.count(extension)) continue;
        SCOPED_TRACE(entry.path().lexically_relative(userData()).string());
        ++checked;
        const std::string bytes = bytesOf(entry.path());
        EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
        for (size_t i = 0; i < bytes.size(); ++i) {
            bool bareLf = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
            bool bareCr = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
            // Every CR must be followed by LF and every LF preceded by CR; a file's last byte
            // cannot be a lone CR. ASSERT ends the whole test at the first offender, so one bad
            // file does not flood the output.
            ASSERT_FALSE(bareLf || bareCr) << "line end other than CR LF at byte " << i;
        }
        ConvertResult utf8 = TextCodec::convert(bytes, TextEncoding::Ansi, TextEncoding::Utf8, 936, 0, strict);
        ASSERT_TRUE(utf8.ok);
        // Converting to UTF-8 adds a byte-order mark, which must be stripped before converting
        // back. Under the strict policy, a byte sequence that is not GBK fails the first step, and
        // the second step must then give back the original bytes.
        ConvertResult back =
            TextCodec::convert(TextCodec::stripBom(utf8.bytes), TextEncoding::Utf8, TextEncoding::Ansi, 0, 936, strict);
        ASSERT_TRUE(back.ok);
        EXPECT_TRUE(back.bytes == bytes) << "GBK round trip changes the file";
        if (extension == ".CSS" || extension == ".RTF") {
            // For these two types, every byte must be below 0x80.
            EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
                << "style sheets and rich text stay ASCII (escaped)";
        }
    }
    // More than 40 files must be checked, so that a walk that finds nothing, or a wrong folder,
    // cannot pass.
    EXPECT_GT(checked, 40u);
}

}  // namespace
}  // namespace qm
