/*
 * Converts text to and from UTF-16LE by way of iconvConvertLossy, so each direction is a decode to
 * UTF-8 followed by an encode that puts a replacement in place of bad input. toWide and fromWide
 * hold the two directions, and the public functions only pick the charset and the replacement
 * text.
 */
#include "codec/FallbackConverter.h"

#include "codec/IconvConverter.h"

namespace qm::codec {
namespace {

const std::string_view kWideReplacement("\xFD\xFF", 2);  // U+FFFD, little-endian

std::string toWide(std::string_view input, const std::string& charset) {
    // NUL bytes are text: a document is never cut at its first one.
    std::string_view text = input;
    std::string out;
    if (!iconvConvertLossy(charset, "UTF-16LE", text, kWideReplacement, out)) {
        // An unknown charset: read bytes as Latin-1 so nothing is silently lost.
        out.clear();
        // Each byte becomes one UTF-16LE unit with a zero high byte, so 0xE9 gives E9 00 and the
        // output is exactly twice the input.
        for (unsigned char c : text) {
            out.push_back(static_cast<char>(c));
            out.push_back('\0');
        }
    }
    return out;
}

std::string_view evenPrefix(std::string_view utf16le) {
    // Clearing the lowest bit of the size drops an odd trailing byte: 5 bytes keep 4.
    return utf16le.substr(0, utf16le.size() & ~size_t{1});
}

std::string fromWide(std::string_view utf16le, const std::string& charset, std::string_view replacement) {
    std::string_view units = evenPrefix(utf16le);
    std::string all;
    if (!iconvConvertLossy("UTF-16LE", charset, units, replacement, all)) return std::string(units.size() / 2, '\0');
    return all;
}

}  // namespace

std::string ansiToWide(std::string_view input, const std::string& charset) {
    return toWide(input, charset);
}

std::string utf8ToWide(std::string_view input) {
    return toWide(input, "UTF-8");
}

std::string wideToUtf8(std::string_view utf16le) {
    return fromWide(utf16le, "UTF-8", "\xEF\xBF\xBD");
}

std::string wideToCharset(std::string_view utf16le, const std::string& charset) {
    return fromWide(utf16le, charset, "?");
}

std::string byteSwap(std::string_view input) {
    std::string out(input.size() & ~size_t{1}, '\0');
    // The loop stops before an unpaired last byte, which the even-sized output has no room for;
    // "ab" becomes "ba".
    for (size_t i = 0; i + 1 < input.size(); i += 2) {
        out[i] = input[i + 1];
        out[i + 1] = input[i];
    }
    return out;
}

}  // namespace qm::codec
