// ASCII case and full/half width: byte rules over whole characters.

#include "base/AnsiText.h"
#include "transforms/TextTransforms.h"

namespace qm::TextTransforms {
namespace {

// Copies the text, handing each single byte to `single`; two-byte
// characters are copied whole so their second byte is never mistaken for
// ASCII.
template <typename SingleByte>
std::string mapSingleBytes(std::string_view text, SingleByte single) {
    // The copy is changed in place; only bytes that ansi::charLength reports as one-byte
    // characters are handed to `single`.
    std::string out(text);
    for (size_t i = 0; i < out.size();) {
        const size_t len = ansi::charLength(out, i);
        if (len == 1) out[i] = single(static_cast<unsigned char>(out[i]));
        i += len;
    }
    return out;
}

}  // namespace

std::string ToUpperAscii(std::string_view text) {
    // Shifts 'a'..'z' down by 0x20; every other byte is returned as is.
    return mapSingleBytes(text, [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 0x20 : c); });
}

std::string ToLowerAscii(std::string_view text) {
    // Shifts 'A'..'Z' up by 0x20; every other byte is returned as is.
    return mapSingleBytes(text, [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 0x20 : c); });
}

std::string ToFullWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        const size_t len = ansi::charLength(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        // Two-byte characters, control bytes below 0x20 and bytes from 0x7F up are copied
        // unchanged.
        if (len == 2 || c < 0x20 || c >= 0x7F) {
            out.append(text.substr(i, len));
        } else if (c == ' ') {
            out += "\xA1\xA1";
        } else if (c == '~') {
            out += "\xA1\xAB";
        } else {
            // Other printable ASCII goes to lead byte 0xA3 with the byte plus 0x80 as trail. For
            // example, 'A' (0x41) becomes A3 C1.
            out += '\xA3';
            out += char(c + 0x80);
        }
        i += len;
    }
    return out;
}

// Undoes ToFullWidth. Single bytes are copied, and the known two-byte forms go back to ASCII.
std::string ToHalfWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t len = ansi::charLength(text, i);
        if (len == 1) {
            out += text[i];
            i += 1;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xA1 && trail == 0xA1) {
            out += ' ';
        } else if (lead == 0xA1 && trail == 0xAB) {
            out += '~';
        } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
            out += '*';
        } else if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
            // A3 A1..A3 FE maps back by subtracting 0x80. For example, A3 C1 gives 0x41 'A'.
            out += char(trail - 0x80);
        } else {
            out.append(text.substr(i, 2));
        }
        i += 2;
    }
    return out;
}

}  // namespace qm::TextTransforms
