// Code colouring without the widget: extensions, the shipped files, the
// setup a language gives the editor, damaged files and saving styles.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "codec/TextCodec.h"
#include "preview/CodeColouring.h"
#include "support/FileContent.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

// Converts UTF-8 to code page 936 with TextCodec::convert and keeps only the bytes. The setting
// file and the prompt texts are compared in that encoding.
std::string gbk(std::string_view utf8) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, CodecPolicy{}).bytes;
}

// Creates any missing parent folders, then writes in binary mode so "\r\n" lands exactly as given.
// The stream is a temporary, so the file is closed before put returns.
void put(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// shipped("") ends in a trailing separator, so its parent_path() is the CodeHL folder itself. The
// shipped-setting test relies on this.
fs::path shipped(const char* name) {
    return fs::path(QM_DEFAULTS_DIR) / "PlugIns" / "CodeHL" / name;
}

// Matching ignores case and accepts a leading dot. Several extensions share one language, such as
// css, js and xml under Html, and ini and php under Perl. "h", "cp" and "" match nothing.
TEST(CodeColouring, LanguageByExtension) {
    const std::pair<const char*, std::optional<CodeLanguage>> cases[] = {
        {"css", CodeLanguage::Html},   {"JS", CodeLanguage::Html},  {"HTM", CodeLanguage::Html},
        {".html", CodeLanguage::Html}, {"Xml", CodeLanguage::Html}, {"c", CodeLanguage::C},
        {"C", CodeLanguage::C},        {"cpp", CodeLanguage::Cpp},  {"CXX", CodeLanguage::Cpp},
        {"cc", CodeLanguage::Cpp},     {"pl", CodeLanguage::Perl},  {"ini", CodeLanguage::Perl},
        {"perl", CodeLanguage::Perl},  {"PHP", CodeLanguage::Perl}, {"txt", std::nullopt},
        {"h", std::nullopt},           {"", std::nullopt},          {"cp", std::nullopt},
    };
    for (const auto& [ext, language] : cases) EXPECT_EQ(languageForExtension(ext), language) << ext;
}

// Counts the styles in each required section of the shipped stylers.xml. It also checks that the
// shipped langs.xml and config.xml parse, with the values listed.
TEST(CodeColouring, ShippedFilesHaveTheirSections) {
    const auto styles = readStylers(contentOf(shipped("stylers.xml")));
    ASSERT_TRUE(styles);
    const std::pair<const char*, std::size_t> counts[] = {
        {"c", 16}, {"cpp", 17}, {"perl", 19}, {"html", 10}, {"javascript", 10}};
    for (const auto& [name, count] : counts) {
        ASSERT_TRUE(styles->find(name)) << name;
        EXPECT_EQ(styles->find(name)->styles.size(), count) << name;
    }
    EXPECT_EQ(styles->find("c")->styles[5].nameUtf8, "关键字");
    EXPECT_EQ(styles->find("c")->styles[5].fontUtf8, kDefaultFontMarker);

    const auto langs = readLangs(contentOf(shipped("langs.xml")));
    ASSERT_TRUE(langs);
    for (const char* name : {"c", "cpp", "perl", "html", "javascript", "VBS"}) EXPECT_TRUE(langs->find(name)) << name;
    EXPECT_EQ(langs->find("c")->keywords.front().name, "instre1");

    ConfigReadError error{};
    const auto config = readColouringConfig(contentOf(shipped("config.xml")), &error);
    ASSERT_TRUE(config);
    EXPECT_EQ(*config, (ColouringConfig{8, true, 8421504, 8421504}));
}

// A small table written by hand, so the expectations do not come from the
// code under test.
StyleTable smallStyles() {
    // Each style record reads as id, name, style id, foreground, background, font, font-style bits
    // and size. The middle number of a lexer entry differs per section; its meaning is not checked
    // here.
    StyleTable table;
    table.lexers.push_back({"cpp",
                            "C++",
                            0,
                            {{0, "默认", 0, 0x000000, 0xFFFFFF, std::string(kDefaultFontMarker), 0, 10},
                             {1, "关键字", 5, 0xFF0000, 0xE0E0E0, "Noto Serif CJK SC", 1 | 4, 12},
                             {2, "注释", 1, 0x008000, 0xF0F0F0, std::string(kDefaultFontMarker), 2, 9}}});
    table.lexers.push_back({"html", "HTML", 1, {{0, "标签", 1, 0x800000, 0xFFFFFF, "Sans", 0, 10}}});
    table.lexers.push_back({"javascript", "JS", 2, {{0, "关键字", 47, 0x0000FF, 0xFFFFFF, "Sans", 1, 10}}});
    return table;
}

// Only the keyword sets that are checked below matter. html's second set "x" is there to show it
// is left out of the Html setup.
KeywordTable smallKeywords() {
    KeywordTable table;
    table.languages.push_back({"cpp", "cpp", "//", "/*", "*/", {{"instre1", "int if"}, {"type1", "string"}}});
    table.languages.push_back({"html", "html", "", "<!--", "-->", {{"instre1", "a div"}, {"instre2", "x"}}});
    table.languages.push_back({"javascript", "js", "//", "/*", "*/", {{"instre1", "var function"}}});
    return table;
}

// The editor's main font and background. The setup puts these in place of kDefaultFontMarker and,
// when asked to keep the background, in place of each style's background.
const ColouringBase kBase{"文泉驿等宽微米黑", 0x00F3F3F3};

// Cpp gives lexer 3 with 5 style bits, and styles are copied in table order. Font-style bits 1, 2
// and 4 become the three flags in that order, so 1|4 gives true, false, true. Keyword sets are
// numbered by position: instre1 is 0 and type1 is 1.
TEST(CodeColouring, SetupTakesStylesFontsAndKeywordsInOrder) {
    const LexerSetup setup = lexerSetupFor(CodeLanguage::Cpp, false, smallStyles(), smallKeywords(), kBase);
    EXPECT_EQ(setup.lexer, 3);
    EXPECT_EQ(setup.styleBits, 5);
    const std::vector<LexerStyle> expected = {
        {0, 0x000000, 0xFFFFFF, "文泉驿等宽微米黑", 10, false, false, false},  // the marker follows the main font
        {5, 0xFF0000, 0xE0E0E0, "Noto Serif CJK SC", 12, true, false, true},
        {1, 0x008000, 0xF0F0F0, "文泉驿等宽微米黑", 9, false, true, false},
    };
    EXPECT_EQ(setup.styles, expected);
    EXPECT_EQ(setup.keywords, (std::vector<std::pair<int, std::string>>{{0, "int if"}, {1, "string"}}));
}

// With keepBackground true, every style's own background is replaced by kBase's background,
// whatever the table held.
TEST(CodeColouring, KeepBackgroundGivesEveryStyleTheEditorBackground) {
    const LexerSetup setup = lexerSetupFor(CodeLanguage::Cpp, true, smallStyles(), smallKeywords(), kBase);
    ASSERT_EQ(setup.styles.size(), 3u);
    for (const LexerStyle& style : setup.styles) EXPECT_EQ(style.background, 0x00F3F3F3);
}

// Html gives lexer 4 with 7 style bits and takes the html section's styles followed by the
// javascript section's. As keywords it takes html's first set as set 0 and javascript's first set
// as set 1.
TEST(CodeColouring, HtmlTakesBothSectionsAndScriptKeywordsAsSetOne) {
    const LexerSetup setup = lexerSetupFor(CodeLanguage::Html, true, smallStyles(), smallKeywords(), kBase);
    EXPECT_EQ(setup.lexer, 4);
    EXPECT_EQ(setup.styleBits, 7);
    ASSERT_EQ(setup.styles.size(), 2u);
    EXPECT_EQ(setup.styles[0].styleId, 1);
    EXPECT_EQ(setup.styles[1].styleId, 47);
    EXPECT_EQ(setup.keywords, (std::vector<std::pair<int, std::string>>{{0, "a div"}, {1, "var function"}}));
}

// None yields an empty setup. Perl with empty tables still sets lexer 6.
TEST(CodeColouring, NoneAndEmptyTables) {
    EXPECT_EQ(lexerSetupFor(CodeLanguage::None, false, smallStyles(), smallKeywords(), kBase), LexerSetup{});
    const LexerSetup bare = lexerSetupFor(CodeLanguage::Perl, false, {}, {}, kBase);
    EXPECT_EQ(bare.lexer, 6);  // the lexer is still set, with no style changes
    EXPECT_TRUE(bare.styles.empty());
    EXPECT_TRUE(bare.keywords.empty());
}

// With no setting file, both options are off. The automatic option is on only for GBK 真, "T" or
// "t"; "1", "true" and an empty value read as off.
TEST(CodeColouringFiles, OptionsReadTrueTAndLowerT) {
    test::TempDir dir;
    CodeColouringFiles files(dir.path());
    EXPECT_EQ(files.readOptions(), ColouringOptions{});  // no file: both off
    const std::pair<std::string, bool> values[] = {{gbk("真"), true}, {"T", true},     {"t", true}, {gbk("假"), false},
                                                   {"1", false},      {"true", false}, {"", false}};
    for (const auto& [value, on] : values) {
        // The whole file is rewritten on each pass with the menu entry fixed at 假, so only the
        // first option varies.
        put(files.settingPath(), gbk("[选项]\r\n自动使用代码着色=") + value + gbk("\r\n菜单加入代码着色=假\r\n"));
        EXPECT_EQ(files.readOptions(), (ColouringOptions{on, false})) << value;
    }
    // writeMenuEntry stores the value as GBK 真 in the setting file, and readOptions then sees it.
    ASSERT_TRUE(files.writeMenuEntry(true));
    EXPECT_TRUE(files.readOptions().menuEntry);
    EXPECT_NE(contentOf(files.settingPath()).find(gbk("菜单加入代码着色=真")), std::string::npos);
}

TEST(CodeColouringFiles, ShippedSettingIsOffOff) {
    EXPECT_EQ(CodeColouringFiles(shipped("").parent_path()).readOptions(), ColouringOptions{});
}

// A langs.xml that cannot be read gives exactly one message naming that file and leaves the
// keyword table empty. stylers.xml, which is intact, still loads.
TEST(CodeColouringFiles, DamagedFileSaysSoAndLeavesItsTableEmpty) {
    test::TempDir dir;
    CodeColouringFiles files(dir.path());
    put(files.langsPath(), "<ROzozAdoz><Languages><Language name=\"c\">");
    fs::copy(shipped("stylers.xml"), files.stylersPath());
    ScriptedPrompt prompt;
    files.load(prompt);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, gbk("载入langs.xml失败！"));
    EXPECT_TRUE(files.keywords().languages.empty());
    EXPECT_FALSE(files.styles().lexers.empty());

    // A well-formed file of another vocabulary is damaged just the same.
    put(files.stylersPath(), "<?xml version=\"1.0\"?><other/>");
    fs::copy(shipped("langs.xml"), files.langsPath(), fs::copy_options::overwrite_existing);
    ScriptedPrompt again;
    // This time only stylers.xml is unusable, so only its message appears and only the style table
    // is left empty.
    files.load(again);
    ASSERT_EQ(again.asked().size(), 1u);
    EXPECT_EQ(again.asked()[0].text, gbk("载入stylers.xml失败！"));
    EXPECT_TRUE(files.styles().lexers.empty());
}

// Absent files raise no message, and loaded() still turns true.
TEST(CodeColouringFiles, MissingFilesAreSilent) {
    test::TempDir dir;
    CodeColouringFiles files(dir.path());
    ScriptedPrompt prompt;
    files.load(prompt);
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_TRUE(files.loaded());
}

TEST(CodeColouringFiles, SavedStylesReadBackAndKeepTheRest) {
    test::TempDir dir;
    CodeColouringFiles files(dir.path());
    fs::copy(shipped("stylers.xml"), files.stylersPath());
    ScriptedPrompt prompt;
    files.load(prompt);
    // styles() gives a reference, so these edits change the table that saveStyles writes.
    StyleRecord& keyword = files.styles().find("cpp")->styles[5];
    keyword.foreground = 0x123456;
    keyword.background = 0x654321;
    keyword.fontUtf8 = "宋体";
    keyword.fontStyle = 6;
    keyword.fontSize = 14;
    // A copy taken before saving, so the reread is compared against what was edited and not
    // against the live table.
    const StyleTable changed = files.styles();
    ASSERT_TRUE(files.saveStyles(prompt));
    EXPECT_TRUE(prompt.asked().empty());

    // Saving rewrites the styles inside the existing file. Attributes it does not model, such as
    // keywordClass, and the GlobalStyles part survive, and a name that has a GB2312 form is still
    // written in GB2312 bytes.
    const std::string bytes = contentOf(files.stylersPath());
    EXPECT_NE(bytes.find("keywordClass=\"instre1\""), std::string::npos);
    EXPECT_NE(bytes.find("GlobalStyles"), std::string::npos);
    EXPECT_NE(bytes.find(gbk("fontName=\"宋体\"")), std::string::npos);  // still GB2312
    const auto reread = readStylers(bytes);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->lexers, changed.lexers);
}

// When a font name has no GB2312 form, the whole file is written with a UTF-8 declaration. Other
// names, like the Chinese style name, still read back unchanged.
TEST(CodeColouringFiles, ANameWithoutAGb2312FormIsSavedAsUtf8) {
    test::TempDir dir;
    CodeColouringFiles files(dir.path());
    fs::copy(shipped("stylers.xml"), files.stylersPath());
    ScriptedPrompt prompt;
    files.load(prompt);
    files.styles().find("c")->styles[0].fontUtf8 = "𠮷体";  // U+20BB7 is outside GB2312 and GBK
    ASSERT_TRUE(files.saveStyles(prompt));
    const std::string bytes = contentOf(files.stylersPath());
    EXPECT_NE(bytes.find("encoding=\"UTF-8\""), std::string::npos);
    const auto reread = readStylers(bytes);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->find("c")->styles[0].fontUtf8, "𠮷体");
    EXPECT_EQ(reread->find("c")->styles[5].nameUtf8, "关键字");
}

TEST(CodeColouringFiles, TwoSectionsOfOneNameKeepTheirOwnStyles) {
    // Found by the fuzzer: saving matched sections by name only.
    const std::string original =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><ROzozAdoz><LexerStyles>"
        "<LexerType name=\"c\"><WordsStyle name=\"a\" styleID=\"0\" fgColor=\"1\" fontStyle=\"1\"/></LexerType>"
        "<LexerType name=\"c\"><WordsStyle name=\"b\" styleID=\"0\" fgColor=\"2\" fontStyle=\"2\"/></LexerType>"
        "</LexerStyles></ROzozAdoz>";
    const auto table = readStylers(original);
    ASSERT_TRUE(table);
    // writeStylers builds new text from the original text and the table; it returns nothing usable
    // when it cannot.
    const auto written = writeStylers(original, *table);
    ASSERT_TRUE(written);
    const auto reread = readStylers(*written);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->lexers, table->lexers);
    // The second section keeps its own foreground of 2 instead of taking the first section's value
    // of 1.
    EXPECT_EQ(reread->lexers[1].styles[0].foreground, 2);
}

// When the existing stylers.xml cannot be parsed, saveStyles returns false, shows one message and
// leaves the file's bytes untouched.
TEST(CodeColouringFiles, SavingIntoADamagedFileFails) {
    test::TempDir dir;
    CodeColouringFiles files(dir.path());
    put(files.stylersPath(), "not xml");
    ScriptedPrompt prompt;
    EXPECT_FALSE(files.saveStyles(prompt));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, gbk("保存到XML文件时出错!"));
    EXPECT_EQ(contentOf(files.stylersPath()), "not xml");
}

// A missing config file gives 载入配置文件失败. A file that parses but lacks the expected entries gives
// 读配置文件失败 with a trailing space. In both cases readConfig returns nothing. After writeConfig,
// readConfig returns the same four values.
TEST(CodeColouringFiles, ConfigRoundTripAndItsMessages) {
    test::TempDir dir;
    CodeColouringFiles files(dir.path());
    ScriptedPrompt prompt;
    EXPECT_FALSE(files.readConfig(prompt));
    put(files.configPath(),
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><ROzozAdoz><IndentsSize>4</IndentsSize></ROzozAdoz>");
    EXPECT_FALSE(files.readConfig(prompt));
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[0].text, gbk("载入配置文件失败"));
    EXPECT_EQ(prompt.asked()[1].text, gbk("读配置文件失败 "));

    const ColouringConfig config{4, false, 0x112233, 0x445566};
    ASSERT_TRUE(files.writeConfig(config, prompt));
    EXPECT_EQ(files.readConfig(prompt), config);
}

}  // namespace
}  // namespace qm
