/*
 * Reads and writes the CodeHL XML files with pugixml. Every file is first turned into UTF-8 by
 * colouringXmlToUtf8 and must have the expected root element. Readers copy elements into plain
 * tables; writers parse the original bytes again and change only the attributes and elements they
 * own, so comments, whitespace and other content stay. save writes the result in code page 936,
 * falling back to UTF-8 when a character cannot be encoded.
 */
#include "preview/ColouringFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "codec/TextCodec.h"

namespace qm {

namespace {

constexpr const char* kRoot = "ROzozAdoz";
// Declarations, comments and whitespace-only text are kept as nodes, so that serialize writes them
// back and the file's layout survives a save.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_ws_pcdata;

// A byte order mark alone counts. Otherwise the text must open with an XML declaration, whose text
// up to "?>" is lowercased and searched, so encoding="UTF-8" and encoding='utf8' both count. A
// file without a declaration is read as code page 936.
bool declaresUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return true;
    const std::size_t end = bytes.find("?>");
    if (!bytes.starts_with("<?xml") || end == std::string_view::npos) return false;
    std::string head(bytes.substr(0, end));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.find("utf-8") != std::string::npos || head.find("utf8") != std::string::npos;
}

// Numbers as the shipped files write them: decimal, possibly signed;
// anything else reads as the fallback.
int number(const pugi::xml_attribute& attribute, int fallback) {
    if (!attribute) return fallback;
    const char* text = attribute.value();
    char* end = nullptr;
    // strtoll skips leading whitespace and stops at the first non-digit, so "12pt" reads 12; only
    // text without a leading number falls back, and values past the 32-bit range are clamped to
    // its limits.
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) return fallback;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int number(const pugi::xml_node& node, int fallback) {
    // An element without text has an empty value and gives the fallback.
    const char* text = node.child_value();
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) return fallback;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool parse(std::string_view fileBytes, pugi::xml_document& doc) {
    const std::string text = colouringXmlToUtf8(fileBytes);
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    // A well-formed file with another root fails too, so callers can rely on doc.child(kRoot).
    return result && doc.child(kRoot);
}

std::string serialize(const pugi::xml_document& doc) {
    struct Sink : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } sink;
    // format_raw adds no indentation or line breaks, so only the whitespace kept at parse time is
    // written.
    doc.save(sink, "", pugi::format_raw, pugi::encoding_utf8);
    return sink.text;
}

void declareEncoding(pugi::xml_document& doc, const char* encoding) {
    pugi::xml_node declaration = doc.first_child();
    if (declaration.type() != pugi::node_declaration) {
        declaration = doc.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
    }
    pugi::xml_attribute attribute = declaration.attribute("encoding");
    if (!attribute) attribute = declaration.append_attribute("encoding");
    attribute.set_value(encoding);
}

// GB2312 text as the files are shipped. A file holding a character that
// GB2312 lacks (a font name, a style name typed by the user) is written as
// UTF-8 and says so, instead of losing the character, or the file's
// structure with it.
std::string save(pugi::xml_document& doc) {
    // The declaration is set before converting so that the code page 936 bytes carry it. The
    // strict conversion fails rather than replacing a character the code page lacks, and then the
    // declaration is changed and the UTF-8 text returned.
    declareEncoding(doc, "GB2312");
    ConvertResult gb = TextCodec::convert(serialize(doc), TextEncoding::Utf8, TextEncoding::Ansi, 0, 936,
                                          CodecPolicy{.conservative = false, .strategy = EncodingStrategy::Strict});
    if (gb.ok) return gb.bytes;
    declareEncoding(doc, "UTF-8");
    return serialize(doc);
}

void setNumber(pugi::xml_node node, const char* name, int value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    // Written in decimal, the form number() reads back.
    attribute.set_value(std::to_string(value).c_str());
}

}  // namespace

// Linear search by exact name; with duplicate names the first record is returned.
const LexerRecord* StyleTable::find(std::string_view name) const {
    for (const LexerRecord& lexer : lexers)
        if (lexer.name == name) return &lexer;
    return nullptr;
}

LexerRecord* StyleTable::find(std::string_view name) {
    for (LexerRecord& lexer : lexers)
        if (lexer.name == name) return &lexer;
    return nullptr;
}

const LanguageRecord* KeywordTable::find(std::string_view name) const {
    for (const LanguageRecord& language : languages)
        if (language.name == name) return &language;
    return nullptr;
}

std::string colouringXmlToUtf8(std::string_view fileBytes) {
    if (declaresUtf8(fileBytes)) return std::string(TextCodec::stripBom(fileBytes));
    ConvertResult result = TextCodec::convert(fileBytes, TextEncoding::Ansi, TextEncoding::Utf8, 936, 0, CodecPolicy{});
    return std::string(TextCodec::stripBom(result.bytes));
}

std::optional<StyleTable> readStylers(std::string_view fileBytes) {
    pugi::xml_document doc;
    if (!parse(fileBytes, doc)) return std::nullopt;
    StyleTable table;
    int lexerIndex = 0;
    // index fields count positions in the file from zero; without a LexerStyles element the table
    // is empty rather than a failure.
    for (pugi::xml_node type : doc.child(kRoot).child("LexerStyles").children("LexerType")) {
        LexerRecord lexer;
        lexer.name = type.attribute("name").value();
        lexer.descUtf8 = type.attribute("desc").value();
        lexer.index = lexerIndex++;
        int styleIndex = 0;
        for (pugi::xml_node word : type.children("WordsStyle")) {
            StyleRecord style;
            style.index = styleIndex++;
            style.nameUtf8 = word.attribute("name").value();
            // Missing or non-numeric attributes read as style 0, black on white 0xFFFFFF, no font
            // style and size 0.
            style.styleId = number(word.attribute("styleID"), 0);
            style.foreground = number(word.attribute("fgColor"), 0);
            style.background = number(word.attribute("bgColor"), 0xFFFFFF);
            style.fontUtf8 = word.attribute("fontName").value();
            style.fontStyle = number(word.attribute("fontStyle"), 0);
            style.fontSize = number(word.attribute("fontSize"), 0);
            lexer.styles.push_back(std::move(style));
        }
        table.lexers.push_back(std::move(lexer));
    }
    return table;
}

std::optional<KeywordTable> readLangs(std::string_view fileBytes) {
    pugi::xml_document doc;
    if (!parse(fileBytes, doc)) return std::nullopt;
    KeywordTable table;
    for (pugi::xml_node node : doc.child(kRoot).child("Languages").children("Language")) {
        LanguageRecord language;
        language.name = node.attribute("name").value();
        language.extensions = node.attribute("ext").value();
        language.commentLine = node.attribute("commentLine").value();
        language.commentStart = node.attribute("commentStart").value();
        language.commentEnd = node.attribute("commentEnd").value();
        for (pugi::xml_node keywords : node.children("Keywords"))
            language.keywords.push_back({keywords.attribute("name").value(), keywords.child_value()});
        table.languages.push_back(std::move(language));
    }
    return table;
}

std::optional<ColouringConfig> readColouringConfig(std::string_view fileBytes, ConfigReadError* error) {
    auto fail = [error](ConfigReadError why) -> std::optional<ColouringConfig> {
        if (error) *error = why;
        return std::nullopt;
    };
    // error is reset first and overwritten only on failure, so a caller can read it after either
    // outcome.
    if (error) *error = ConfigReadError::None;
    pugi::xml_document doc;
    if (!parse(fileBytes, doc)) return fail(ConfigReadError::Unparsable);
    const pugi::xml_node root = doc.child(kRoot);
    const pugi::xml_node indents = root.child("IndentsSize"), use = root.child("UseIndentsSize"),
                         back = root.child("LineBColor"), fore = root.child("LineFColor");
    // All four elements must exist; one without a number keeps ColouringConfig's default, and
    // UseIndentsSize is on only for exactly "1".
    if (!indents || !use || !back || !fore) return fail(ConfigReadError::MissingElement);
    ColouringConfig config;
    config.indentsSize = number(indents, config.indentsSize);
    config.useIndentsSize = std::strcmp(use.child_value(), "1") == 0;
    config.lineBackground = number(back, config.lineBackground);
    config.lineForeground = number(fore, config.lineForeground);
    return config;
}

std::optional<std::string> writeStylers(std::string_view originalBytes, const StyleTable& table) {
    pugi::xml_document doc;
    if (!parse(originalBytes, doc)) return std::nullopt;
    std::size_t place = 0;
    for (pugi::xml_node type : doc.child(kRoot).child("LexerStyles").children("LexerType")) {
        // By place first: a file may name two sections alike, and each keeps its own styles.
        const LexerRecord* lexer =
            place < table.lexers.size() && table.lexers[place].name == type.attribute("name").value()
                ? &table.lexers[place]
                : table.find(type.attribute("name").value());
        // place advances for every section, matched or not. Example: two sections named cpp at
        // places 2 and 5 take lexers[2] and lexers[5], where find alone would give both the first.
        ++place;
        if (!lexer) continue;
        std::size_t styleIndex = 0;
        for (pugi::xml_node word : type.children("WordsStyle")) {
            // Styles pair up by order; extra WordsStyle elements keep their attributes, and
            // styleID and name are never rewritten.
            if (styleIndex >= lexer->styles.size()) break;
            const StyleRecord& style = lexer->styles[styleIndex++];
            setNumber(word, "fgColor", style.foreground);
            setNumber(word, "bgColor", style.background);
            pugi::xml_attribute font = word.attribute("fontName");
            if (!font) font = word.append_attribute("fontName");
            font.set_value(style.fontUtf8.c_str());
            setNumber(word, "fontStyle", style.fontStyle);
            setNumber(word, "fontSize", style.fontSize);
        }
    }
    return save(doc);
}

std::string writeColouringConfig(std::string_view originalBytes, const ColouringConfig& config) {
    pugi::xml_document doc;
    // An empty or unparsable original becomes a new document with a GB2312 declaration and the
    // root element.
    if (!parse(originalBytes, doc)) {
        doc.reset();
        pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "GB2312";
        doc.append_child(kRoot);
    }
    pugi::xml_node root = doc.child(kRoot);
    // Reuses an existing element of that name or appends one; setting the text replaces what it
    // held.
    auto put = [&root](const char* name, const std::string& value) {
        pugi::xml_node node = root.child(name);
        if (!node) node = root.append_child(name);
        node.text().set(value.c_str());
    };
    put("IndentsSize", std::to_string(config.indentsSize));
    put("UseIndentsSize", config.useIndentsSize ? "1" : "0");
    put("LineBColor", std::to_string(config.lineBackground));
    put("LineFColor", std::to_string(config.lineForeground));
    return save(doc);
}

}  // namespace qm
