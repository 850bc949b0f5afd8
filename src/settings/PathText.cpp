/*
 * Converts paths and UTF-8 text to Ansi text and back. textToAnsiText keeps plain Ansi when the
 * conversion round-trips and the text does not start with the prefix. Otherwise it writes the
 * prefix followed by the bytes with %HH escapes, and textFromAnsiText undoes either form. The path
 * functions pass the path's native string and a path built from the decoded text through these.
 */
#include "settings/PathText.h"

#include "codec/TextCodec.h"

namespace qm {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string pathToAnsiText(const std::filesystem::path& path) {
    return textToAnsiText(path.native());
}

std::filesystem::path pathFromAnsiText(std::string_view ansi) {
    return std::filesystem::path(textFromAnsiText(ansi));
}

std::string textToAnsiText(std::string_view utf8) {
    const std::string ansi = utf8ToAnsi(utf8);
    // The round trip catches any character the Ansi conversion cannot hold, because such text does
    // not convert back to the same UTF-8.
    if (!utf8.starts_with(kPathTextPrefix) && ansiToUtf8(ansi) == utf8) return ansi;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(kPathTextPrefix);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Space, '%', control bytes, DEL and every byte of a multibyte character are escaped, so
        // "a b" becomes "utf8:a%20b".
        if (byte > 0x20 && byte < 0x7F && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string textFromAnsiText(std::string_view ansi) {
    if (!ansi.starts_with(kPathTextPrefix)) return ansiToUtf8(ansi);
    ansi.remove_prefix(kPathTextPrefix.size());
    std::string utf8;
    utf8.reserve(ansi.size());
    for (size_t i = 0; i < ansi.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it; otherwise it is kept as it stands.
        if (ansi[i] == '%' && i + 2 < ansi.size() && hexValue(ansi[i + 1]) >= 0 && hexValue(ansi[i + 2]) >= 0) {
            utf8 += static_cast<char>(hexValue(ansi[i + 1]) * 16 + hexValue(ansi[i + 2]));
            i += 2;
        } else {
            utf8 += ansi[i];
        }
    }
    return utf8;
}

}  // namespace qm
