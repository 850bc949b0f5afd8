// Hex dumps of bytes and their parsing, plain and through the four text
// encodings of the "16进制" menu items.

#include "base/AnsiText.h"
#include "codec/TextCodec.h"
#include "transforms/TextTransforms.h"

namespace qm::TextTransforms {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The codec reports a lossy conversion (characters dropped under "//IGNORE",
// or the fallback path taken) as not ok but still gives its text; only a
// conversion that gave nothing at all for a non-empty input is refused.
bool refused(const ConvertResult& converted, std::string_view body) {
    return !converted.ok && body.empty();
}

int effectiveCodePage(int codePage) {
    return codePage > 0 ? codePage : TextCodec::systemCodePage();
}

}  // namespace

std::string BytesToHexText(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::string out(bytes.size() * 3 - 1, ' ');
    char* dst = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        dst[0] = kHexDigits[b >> 4];
        dst[1] = kHexDigits[b & 0x0F];
        dst += 3;  // the space between bytes is already there
    }
    return out;
}

std::string HexTextToBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 3 + 1);
    // Pairs of characters: a two-byte character takes one place and spoils
    // its pair. Only ASCII spaces are skipped; a line break takes a place
    // too, and its pair gives FF where the user can see it.
    int high = -2;  // -2: no pending character; -1: pending non-hex character
    for (size_t i = 0; i < text.size();) {
        const size_t len = ansi::charLength(text, i);
        const int value = len == 1 ? hexValue(text[i]) : -1;
        const bool space = text[i] == ' ';
        i += len;
        if (space) continue;
        if (high == -2) {
            high = value;
            continue;
        }
        out += high < 0 || value < 0 ? '\xFF' : char((high << 4) | value);
        high = -2;
    }
    return out;
}

std::string_view UpToFirstNul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

std::optional<std::string> TextToHexText(std::string_view ansiText, TextEncoding encoding, const CodecPolicy& policy,
                                         int codePage) {
    if (encoding == TextEncoding::Ansi) return BytesToHexText(ansiText);
    const int page = effectiveCodePage(codePage);
    const ConvertResult converted = TextCodec::convert(ansiText, TextEncoding::Ansi, encoding, page, page, policy);
    const std::string_view body = TextCodec::stripBom(converted.bytes);
    if (refused(converted, body)) return std::nullopt;
    return BytesToHexText(body);
}

std::optional<std::string> HexTextToText(std::string_view hexText, TextEncoding encoding, const CodecPolicy& policy,
                                         int codePage) {
    const std::string bytes = HexTextToBytes(hexText);
    if (encoding == TextEncoding::Ansi) return std::string(UpToFirstNul(bytes));
    const int page = effectiveCodePage(codePage);
    // convert drops a mark the decoded bytes carry; the Ansi result has none.
    const ConvertResult converted = TextCodec::convert(bytes, encoding, TextEncoding::Ansi, page, page, policy);
    if (refused(converted, converted.bytes)) return std::nullopt;
    return std::string(UpToFirstNul(converted.bytes));
}

}  // namespace qm::TextTransforms
