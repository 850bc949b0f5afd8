#include "app/FileVerbs.h"

#include <algorithm>
#include <vector>

#include "codec/IconvConverter.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

// The Windows code pages of the three character sets (Big5 and Shift-JIS
// with the vendor extensions that Windows files carry).
const char* charsetName(ChineseCharset charset) {
    switch (charset) {
        case ChineseCharset::Gbk: return "GBK";
        case ChineseCharset::Big5: return "CP950";
        case ChineseCharset::ShiftJis: return "CP932";
    }
    return "GBK";
}

std::vector<std::string_view> crlfLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

TextEncoding FileVerbs::detectedEncoding(std::string_view bytes) { return TextCodec::detect(bytes); }

std::optional<std::string> FileVerbs::convert(std::string_view input, TextEncoding from, TextEncoding to) const {
    ConvertResult result = TextCodec::convert(input, from, to, codePage_, codePage_, policy_);
    // Nothing out of something would empty the file: refuse instead.
    if (!TextCodec::stripBom(input).empty() && TextCodec::stripBom(result.bytes).empty()) return std::nullopt;
    return std::move(result.bytes);
}

std::optional<std::string> FileVerbs::text(std::string_view bytes) const { return code(bytes, TextEncoding::Ansi); }

std::optional<std::string> FileVerbs::code(std::string_view bytes, TextEncoding target) const {
    return convert(bytes, detectedEncoding(bytes), target);
}

std::optional<std::string> FileVerbs::codeIs(std::string_view bytes, TextEncoding source, TextEncoding target) const {
    return convert(bytes, source, target);
}

std::string FileVerbs::empty(std::string_view bytes) const {
    return std::string(byteOrderMark(detectedEncoding(bytes)));
}

std::string FileVerbs::withoutMark(std::string_view bytes) { return std::string(TextCodec::stripBom(bytes)); }

std::string FileVerbs::withMark(std::string_view bytes, TextEncoding markOf) {
    std::string out(byteOrderMark(markOf));
    out.append(bytes);
    return out;
}

std::optional<std::string> FileVerbs::recharset(std::string_view bytes, ChineseCharset from,
                                                ChineseCharset to) const {
    std::optional<std::string> original = text(bytes);
    if (!original) return std::nullopt;
    std::string out;
    if (!codec::iconvConvertLossy(charsetName(from), charsetName(to), *original, "?", out)) return std::nullopt;
    return out;
}

std::string FileVerbs::clipboardText(std::string_view bytes) const {
    std::optional<std::string> utf8 = code(bytes, TextEncoding::Utf8);
    return utf8 ? std::string(TextCodec::stripBom(*utf8)) : std::string();
}

std::optional<std::string> FileVerbs::pasted(std::string_view bytes, std::string_view clipboardUtf8) const {
    return convert(clipboardUtf8, TextEncoding::Utf8, detectedEncoding(bytes));
}

std::optional<std::string> FileVerbs::appended(std::string_view bytes, std::string_view clipboardUtf8) const {
    std::optional<std::string> tail = convert(clipboardUtf8, TextEncoding::Utf8, detectedEncoding(bytes));
    if (!tail) return std::nullopt;
    std::string out(bytes);
    out.append(TextCodec::stripBom(*tail));
    return out;
}

std::optional<std::string> FileVerbs::merged(std::string_view bytes, std::string_view clipboardUtf8) const {
    const TextEncoding encoding = detectedEncoding(bytes);
    if (encoding == TextEncoding::Ansi) {
        std::optional<std::string> clipboard = convert(clipboardUtf8, TextEncoding::Utf8, TextEncoding::Ansi);
        if (!clipboard) return std::nullopt;
        return mergeLines(bytes, *clipboard);
    }
    std::optional<std::string> file = convert(bytes, encoding, TextEncoding::Utf8);
    if (!file) return std::nullopt;
    return convert(mergeLines(TextCodec::stripBom(*file), clipboardUtf8), TextEncoding::Utf8, encoding);
}

std::string mergeLines(std::string_view fileText, std::string_view clipboardText) {
    const std::vector<std::string_view> file = crlfLines(fileText);
    const std::vector<std::string_view> clipboard = crlfLines(clipboardText);
    std::string out;
    for (size_t i = 0; i < std::max(file.size(), clipboard.size()); ++i) {
        if (i > 0) out += "\r\n";
        if (i < file.size()) out += file[i];
        if (i < clipboard.size()) out += clipboard[i];
    }
    return out;
}

}  // namespace qm
