#include "codec/TextCodec.h"

#include <atomic>
#include <map>
#include <mutex>

#include "codec/FallbackConverter.h"
#include "codec/IconvConverter.h"

namespace qm {
namespace {

// Searched from the top, numbers compared as decimal text; the Unicode
// numbers are the program's own pseudo code pages.
constexpr std::string_view kCharsetTable =
    "ASCII=20127\r\nGB2312=20936\r\nGBK=936\r\nBIG5=10002\r\nSHIFT_JIS=932\r\nUTF-8=65001\r\n"
    "UTF-16=99916\r\nUTF-16BE=999162\r\nUTF-16LE=999161\r\nISO-8859-1=28591\r\nEUC-KR=949";

std::atomic<int> gSystemCodePage{kDefaultAnsiCodePage};

std::string_view strategySuffix(EncodingStrategy strategy) {
    switch (strategy) {
        case EncodingStrategy::Ignore: return "//IGNORE";
        case EncodingStrategy::Translit: return "//TRANSLIT";
        case EncodingStrategy::Strict: return "";
    }
    return "//IGNORE";
}

// An empty name means the system's default character set, which on the
// systems this editor serves is GBK; glibc would read it as the locale's.
std::string resolvedCharset(int codePage) {
    std::string name = TextCodec::charsetName(codePage);
    if (!name.empty()) return name;
    name = TextCodec::charsetName(TextCodec::systemCodePage());
    return name.empty() ? "GBK" : name;
}

std::string charsetOf(TextEncoding encoding, int codePage) {
    switch (encoding) {
        case TextEncoding::Ansi: return resolvedCharset(codePage);
        case TextEncoding::Utf8: return "UTF-8";
        case TextEncoding::Utf16Le: return "UTF-16LE";
        case TextEncoding::Utf16Be: return "UTF-16BE";
    }
    return {};
}

// Input (without mark) to UTF-16LE by the fallback path.
std::string fallbackToWide(std::string_view input, TextEncoding from) {
    switch (from) {
        case TextEncoding::Ansi: return codec::ansiToWide(input, resolvedCharset(TextCodec::systemCodePage()));
        case TextEncoding::Utf8: return codec::utf8ToWide(input);
        case TextEncoding::Utf16Le: return std::string(input.substr(0, input.size() & ~size_t{1}));
        case TextEncoding::Utf16Be: return codec::byteSwap(input);
    }
    return {};
}

std::string fallbackConvert(std::string_view input, TextEncoding from, TextEncoding to, int toCodePage) {
    // Between the two UTF-16 forms the platform only swaps bytes.
    if ((from == TextEncoding::Utf16Le && to == TextEncoding::Utf16Be) ||
        (from == TextEncoding::Utf16Be && to == TextEncoding::Utf16Le))
        return codec::byteSwap(input);
    std::string wide = fallbackToWide(input, from);
    switch (to) {
        case TextEncoding::Ansi: return codec::wideToCharset(wide, resolvedCharset(toCodePage));
        case TextEncoding::Utf8: return codec::wideToUtf8(wide);
        case TextEncoding::Utf16Le: return wide;
        case TextEncoding::Utf16Be: return codec::byteSwap(wide);
    }
    return {};
}

}  // namespace

ConvertResult TextCodec::convert(std::string_view input, TextEncoding from, TextEncoding to, int fromCodePage,
                                 int toCodePage, const CodecPolicy& policy) {
    ConvertResult result;
    if (!isValidEncoding(static_cast<int>(from)) || !isValidEncoding(static_cast<int>(to))) return result;
    if (fromCodePage <= 0) fromCodePage = kDefaultAnsiCodePage;
    if (toCodePage <= 0) toCodePage = fromCodePage;

    if (from == to) {
        result.ok = true;
        if (from == TextEncoding::Ansi) {
            result.bytes.assign(input);
        } else {
            std::string_view body = stripBom(input);
            result.bytes.reserve(body.size() + 3);
            result.bytes.append(byteOrderMark(to));
            result.bytes.append(body);
        }
        return result;
    }

    std::string_view body = stripBom(input);
    std::string_view mark = byteOrderMark(to);
    result.bytes.append(mark);
    if (body.empty()) {
        result.ok = true;
        return result;
    }
    std::string target = charsetOf(to, toCodePage) + std::string(strategySuffix(policy.strategy));
    result.ok = codec::iconvConvert(charsetOf(from, fromCodePage), target, body, result.bytes);
    if (result.bytes.size() == mark.size() && !policy.conservative) {
        result.bytes.append(fallbackConvert(body, from, to, toCodePage));
    }
    return result;
}

TextEncoding TextCodec::detect(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE")) return TextEncoding::Utf16Le;
    if (bytes.starts_with("\xFE\xFF")) return TextEncoding::Utf16Be;
    return TextEncoding::Ansi;
}

std::string_view TextCodec::stripBom(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) return bytes.substr(2);
    return bytes;
}

std::string TextCodec::charsetName(int codePage) {
    const std::string number = std::to_string(codePage);
    std::string_view rest = kCharsetTable;
    while (!rest.empty()) {
        size_t end = rest.find("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        size_t eq = line.find('=');
        if (eq != std::string_view::npos && line.substr(eq + 1) == number) return std::string(line.substr(0, eq));
    }
    return {};
}

void TextCodec::setSystemCodePage(int codePage) { gSystemCodePage = codePage > 0 ? codePage : kDefaultAnsiCodePage; }

int TextCodec::systemCodePage() { return gSystemCodePage; }

std::string ansiToUtf8(std::string_view ansi) {
    std::string out;
    if (!codec::iconvConvert(resolvedCharset(TextCodec::systemCodePage()), "UTF-8", ansi, out))
        codec::iconvConvertLossy(resolvedCharset(TextCodec::systemCodePage()), "UTF-8", ansi, "\xEF\xBF\xBD", out);
    return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
    std::string out;
    if (!codec::iconvConvert("UTF-8", resolvedCharset(TextCodec::systemCodePage()), utf8, out))
        codec::iconvConvertLossy("UTF-8", resolvedCharset(TextCodec::systemCodePage()), utf8, "", out);
    return out;
}

const std::string& ansiLiteral(const char* utf8Literal) {
    static std::mutex mutex;
    static std::map<const char*, std::string> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) it = cache.emplace(utf8Literal, utf8ToAnsi(utf8Literal)).first;
    return it->second;
}

}  // namespace qm
