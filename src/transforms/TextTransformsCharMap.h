#pragma once
// Shared walk of the character-for-character transforms: each two-byte
// character may be swapped for another two-byte character, so the text keeps
// its byte length and every character boundary.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/AnsiText.h"

namespace qm::TextTransforms::detail {

// `lookup(lead << 8 | trail)` gives the replacement code or 0 to keep the
// character. Single bytes and a lead byte cut off at the end are copied.
template <typename Lookup>
std::string mapTwoByteCharacters(std::string_view text, Lookup&& lookup) {
    std::string out(text);
    for (size_t i = 0; i < out.size();) {
        const size_t len = ansi::charLength(out, i);
        if (len == 2) {
            const auto code =
                static_cast<uint16_t>(static_cast<unsigned char>(out[i]) << 8 | static_cast<unsigned char>(out[i + 1]));
            if (const uint16_t mapped = lookup(code)) {
                out[i] = char(mapped >> 8);
                out[i + 1] = char(mapped & 0xFF);
            }
        }
        i += len;
    }
    return out;
}

}  // namespace qm::TextTransforms::detail
