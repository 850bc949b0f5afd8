/*
 * Turns the CodeHL tables into a LexerSetup for the editor and reads and writes the files of one
 * CodeHL folder. lexerSetupFor picks the lexer and style bits for a language, copies the style
 * records of its sections through addSection, then fills keyword sets through setKeywords.
 * CodeColouringFiles::load fills the style and keyword tables that the class hands out. Failures
 * are shown through the UserPrompt under one shared title, and each write reports success as a
 * bool.
 */
#include "preview/CodeColouring.h"

#include <algorithm>
#include <cctype>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/IniFile.h"

namespace qm {

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

const std::string& messageTitle() {
    return ansiLiteral("简易代码着色器");
}

// Only whole matches count: "T" is on, while "TRUE" or " T" is off.
bool readsOn(const std::string& ansiValue) {
    return ansiValue == ansiLiteral("真") || ansiValue == "T" || ansiValue == "t";
}

// Appends one record per style of the named section, in file order, and a section absent from the
// table adds nothing. fontStyle is a bit set (1 bold, 2 italic, 4 underline), so 5 gives bold and
// underlined.
void addSection(LexerSetup& setup, const StyleTable& styles, std::string_view name, bool keepBackground,
                const ColouringBase& base) {
    const LexerRecord* lexer = styles.find(name);
    if (!lexer) return;
    for (const StyleRecord& record : lexer->styles) {
        LexerStyle style;
        style.styleId = record.styleId;
        style.foreground = record.foreground;
        style.background = keepBackground ? base.editorBackground : record.background;
        style.fontUtf8 = record.fontUtf8 == kDefaultFontMarker ? base.mainFontUtf8 : record.fontUtf8;
        style.pointSize = record.fontSize;
        style.bold = (record.fontStyle & 1) != 0;
        style.italic = (record.fontStyle & 2) != 0;
        style.underline = (record.fontStyle & 4) != 0;
        setup.styles.push_back(std::move(style));
    }
}

// A set number already present has its words replaced, so a later call for the same number wins
// over an earlier one.
void setKeywords(LexerSetup& setup, int set, const std::string& words) {
    for (auto& entry : setup.keywords)
        if (entry.first == set) {
            entry.second = words;
            return;
        }
    setup.keywords.emplace_back(set, words);
}

}  // namespace

const std::vector<std::string>& codeLanguageListTexts() {
    static const std::vector<std::string> texts = {"0.不着色", "1.HTML", "2.C", "3.C++", "4.Perl"};
    return texts;
}

// Only the dot and ASCII case are normalised: ".CPP" gives Cpp, while "c++" or an empty extension
// gives nothing.
std::optional<CodeLanguage> languageForExtension(std::string_view extension) {
    if (extension.starts_with('.')) extension.remove_prefix(1);
    const std::string ext = lower(extension);
    if (ext == "css" || ext == "js" || ext == "html" || ext == "htm" || ext == "xml") return CodeLanguage::Html;
    if (ext == "c") return CodeLanguage::C;
    if (ext == "cpp" || ext == "cxx" || ext == "cc") return CodeLanguage::Cpp;
    if (ext == "pl" || ext == "ini" || ext == "perl" || ext == "php") return CodeLanguage::Perl;
    return std::nullopt;
}

LexerSetup lexerSetupFor(CodeLanguage language, bool keepBackground, const StyleTable& styles,
                         const KeywordTable& keywords, const ColouringBase& base) {
    LexerSetup setup;
    std::vector<std::string_view> sections;
    switch (language) {
        case CodeLanguage::None:
            return setup;
        case CodeLanguage::Html:
            // HTML takes the styles of both html and javascript, appended in that order, with
            // seven style bits; the other languages use five.
            setup.lexer = LexerSetup::kHtml, setup.styleBits = 7, sections = {"html", "javascript"};
            break;
        case CodeLanguage::C:
            setup.lexer = LexerSetup::kCpp, setup.styleBits = 5, sections = {"c"};
            break;
        case CodeLanguage::Cpp:
            setup.lexer = LexerSetup::kCpp, setup.styleBits = 5, sections = {"cpp"};
            break;
        case CodeLanguage::Perl:
            setup.lexer = LexerSetup::kPerl, setup.styleBits = 5, sections = {"perl"};
            break;
    }
    for (std::string_view section : sections) addSection(setup, styles, section, keepBackground, base);

    // Keyword lists are numbered by their order in langs.xml: the first list of the language's
    // first section becomes set 0, the next set 1, and so on.
    if (const LanguageRecord* own = keywords.find(sections.front())) {
        int set = 0;
        for (const KeywordList& list : own->keywords) setKeywords(setup, set++, list.wordsUtf8);
    }
    // For HTML, set 1 is then replaced by javascript's first list, which drops html's own second
    // list; a javascript record without lists leaves set 1 as it was.
    if (language == CodeLanguage::Html)
        if (const LanguageRecord* script = keywords.find("javascript"); script && !script->keywords.empty())
            setKeywords(setup, 1, script->keywords.front().wordsUtf8);
    return setup;
}

std::filesystem::path CodeColouringFiles::defaultFolder() {
    return DataRoot::userPath("PlugIns\\CodeHL");
}

ColouringOptions CodeColouringFiles::readOptions() const {
    const IniFile ini(settingPath());
    const std::string& section = ansiLiteral("选项");
    return {readsOn(ini.read(section, ansiLiteral("自动使用代码着色"))),
            readsOn(ini.read(section, ansiLiteral("菜单加入代码着色")))};
}

bool CodeColouringFiles::writeAutoColour(bool on) const {
    return IniFile(settingPath())
        .write(ansiLiteral("选项"), ansiLiteral("自动使用代码着色"), on ? ansiLiteral("真") : ansiLiteral("假"));
}

bool CodeColouringFiles::writeMenuEntry(bool on) const {
    return IniFile(settingPath())
        .write(ansiLiteral("选项"), ansiLiteral("菜单加入代码着色"), on ? ansiLiteral("真") : ansiLiteral("假"));
}

// Both tables are emptied and loaded_ is set before any read, so a missing or unparsable file
// leaves its table empty rather than keeping earlier contents.
void CodeColouringFiles::load(UserPrompt& prompt) {
    styles_ = {};
    keywords_ = {};
    loaded_ = true;
    auto failed = [&prompt](const char* file) {
        prompt.message(ansiLiteral("载入") + file + ansiLiteral("失败！"), messageTitle(), MessageIcon::Warning);
    };
    std::string bytes;
    if (readFile(langsPath(), bytes)) {
        if (auto table = readLangs(bytes))
            keywords_ = std::move(*table);
        else
            failed("langs.xml");
    }
    if (readFile(stylersPath(), bytes)) {
        if (auto table = readStylers(bytes))
            styles_ = std::move(*table);
        else
            failed("stylers.xml");
    }
}

// stylers.xml is rewritten from its current bytes, so a missing or unparsable file shows the same
// message as a failed write, and nothing is written.
bool CodeColouringFiles::saveStyles(UserPrompt& prompt) const {
    std::string original;
    std::optional<std::string> bytes;
    if (readFile(stylersPath(), original)) bytes = writeStylers(original, styles_);
    if (!bytes || !writeFileAtomic(stylersPath(), *bytes)) {
        prompt.message(ansiLiteral("保存到XML文件时出错!"), messageTitle(), MessageIcon::Warning);
        return false;
    }
    return true;
}

// error starts as Unparsable because readColouringConfig is not called when the file cannot be
// read: a missing config.xml shows the load message.
std::optional<ColouringConfig> CodeColouringFiles::readConfig(UserPrompt& prompt) const {
    std::string bytes;
    ConfigReadError error = ConfigReadError::Unparsable;
    std::optional<ColouringConfig> config;
    if (readFile(configPath(), bytes)) config = readColouringConfig(bytes, &error);
    if (!config)
        prompt.message(
            error == ConfigReadError::MissingElement ? ansiLiteral("读配置文件失败 ") : ansiLiteral("载入配置文件失败"),
            messageTitle(), MessageIcon::Warning);
    return config;
}

// With no readable file, original stays empty and writeColouringConfig builds a new document
// holding all four elements.
bool CodeColouringFiles::writeConfig(const ColouringConfig& config, UserPrompt& prompt) const {
    std::string original;
    readFile(configPath(), original);
    if (!writeFileAtomic(configPath(), writeColouringConfig(original, config))) {
        prompt.message(ansiLiteral("导出配置文件失败"), messageTitle(), MessageIcon::Warning);
        return false;
    }
    return true;
}

}  // namespace qm
