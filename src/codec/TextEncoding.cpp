/*
 * Gives the four TextEncoding values their display labels and byte-order marks, and checks a raw
 * int against the enum range. It also tells whether bytes look binary by probing the first 8 KiB
 * for NUL bytes, or for NUL code units in UTF-16.
 */
#include "codec/TextEncoding.h"

#include <cstddef>

namespace qm {

std::string_view encodingLabel(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Ansi:
            return "ANSI";
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16Le:
            return "Unicode";
        case TextEncoding::Utf16Be:
            return "Unicode BE";
    }
    return {};
}

std::string_view byteOrderMark(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "\xEF\xBB\xBF";
        case TextEncoding::Utf16Le:
            return "\xFF\xFE";
        case TextEncoding::Utf16Be:
            return "\xFE\xFF";
        default:
            return {};
    }
}

bool isValidEncoding(int value) {
    // Matches the enum's fixed stored values 0-3.
    return value >= 0 && value <= 3;
}

bool startsWithMark(std::string_view bytes, TextEncoding encoding) {
    const std::string_view mark = byteOrderMark(encoding);
    return !mark.empty() && bytes.starts_with(mark);
}

bool looksBinary(std::string_view bytes, TextEncoding encoding) {
    constexpr std::size_t kProbe = 8192;
    // The mark is removed first so that it is not part of the probe.
    if (startsWithMark(bytes, encoding)) bytes.remove_prefix(byteOrderMark(encoding).size());
    bytes = bytes.substr(0, kProbe);
    if (encoding != TextEncoding::Utf16Le && encoding != TextEncoding::Utf16Be)
        return bytes.find('\0') != std::string_view::npos;
    // Pairs are taken at even offsets after the mark, and an odd last byte is ignored. For
    // example, LE bytes 41 00 00 00 hold the pair 00 00 and count as binary.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == 0 && bytes[i + 1] == 0) return true;
    return false;
}

}  // namespace qm
