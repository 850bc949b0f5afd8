#pragma once
// The code-colouring files of UserData/PlugIns/CodeHL: `langs.xml` (keyword
// lists), `stylers.xml` (styles per lexer) and `config.xml` (tab width and
// line-number colours), all GB2312 text under the root element `ROzozAdoz`.
//
// Readers take the file's bytes and give plain tables; a text that is not
// well-formed XML, or lacks the expected root, gives nothing, so a damaged
// file leaves the editor plain instead of half-coloured. Writers change only
// the attributes the style window edits and keep everything else of the
// original file (comments, `GlobalStyles`, `keywordClass`).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The marker in fontName that stands for the main font of the settings.
inline constexpr std::string_view kDefaultFontMarker = "//配色默认字体//";

struct StyleRecord {
    int index = 0;         // place within its lexer, from 0
    std::string nameUtf8;  // display name, e.g. "关键字"
    int styleId = 0;
    int foreground = 0;  // decimal COLORREF
    int background = 0xFFFFFF;
    std::string fontUtf8;  // face, or kDefaultFontMarker
    int fontStyle = 0;     // 1 bold, 2 italic, 4 underline
    int fontSize = 0;

    bool operator==(const StyleRecord&) const = default;
};

struct LexerRecord {
    std::string name;  // "c", "cpp", "perl", "html", "javascript"
    std::string descUtf8;
    int index = 0;
    std::vector<StyleRecord> styles;

    bool operator==(const LexerRecord&) const = default;
};

struct StyleTable {
    std::vector<LexerRecord> lexers;
    const LexerRecord* find(std::string_view name) const;
    LexerRecord* find(std::string_view name);
};

struct KeywordList {
    std::string name;       // "instre1", "type1", ...
    std::string wordsUtf8;  // space-separated
    bool operator==(const KeywordList&) const = default;
};

struct LanguageRecord {
    std::string name;
    std::string extensions;  // space-separated
    std::string commentLine, commentStart, commentEnd;
    std::vector<KeywordList> keywords;  // in file order
    bool operator==(const LanguageRecord&) const = default;
};

struct KeywordTable {
    std::vector<LanguageRecord> languages;
    const LanguageRecord* find(std::string_view name) const;
};

struct ColouringConfig {
    int indentsSize = 8;
    bool useIndentsSize = true;
    int lineBackground = 8421504;
    int lineForeground = 8421504;
    bool operator==(const ColouringConfig&) const = default;
};

// Why a config.xml could not be read: not XML at all, or an element missing.
enum class ConfigReadError { None, Unparsable, MissingElement };

// File bytes (GB2312, or whatever the declaration names if it is UTF-8) to
// UTF-8, ready for the XML parser.
std::string colouringXmlToUtf8(std::string_view fileBytes);

std::optional<StyleTable> readStylers(std::string_view fileBytes);
std::optional<KeywordTable> readLangs(std::string_view fileBytes);
std::optional<ColouringConfig> readColouringConfig(std::string_view fileBytes, ConfigReadError* error = nullptr);

// The original stylers.xml with fgColor, bgColor, fontName, fontStyle and
// fontSize of every style in `table` written back (matched by lexer name and
// the style's place); GB2312 bytes. Empty when the original cannot be parsed.
std::optional<std::string> writeStylers(std::string_view originalBytes, const StyleTable& table);
// A config.xml with the four values; the original's other content is kept
// when it parses, otherwise a fresh file is written.
std::string writeColouringConfig(std::string_view originalBytes, const ColouringConfig& config);

}  // namespace qm
