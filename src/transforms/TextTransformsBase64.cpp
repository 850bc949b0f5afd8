// Base64 in the standard alphabet. The decoder is lenient the way users
// paste: spaces and CR LF line breaks are skipped, padding is optional, and
// a foreign character ends its group of four instead of failing.

#include <array>

#include "base/AnsiText.h"
#include "transforms/TextTransforms.h"

namespace qm::TextTransforms {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kForeign = -1;

constexpr std::array<int, 256> makeSextets() {
    std::array<int, 256> table{};
    table.fill(kForeign);
    for (size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    return table;
}
constexpr std::array<int, 256> kSextets = makeSextets();

bool isSpace(std::string_view text, size_t pos) {
    return text[pos] == ' ' || text.substr(pos, 2) == "\xA1\xA1";
}

// One group of four characters as it fills. A group stops taking values at
// its first foreign character; later characters only take up places.
struct Group {
    int sextets[4] = {0, 0, 0, 0};
    int places = 0;  // characters taken, foreign ones included
    int filled = 0;  // values read before the first foreign character

    void take(int value) {
        if (filled == places && value != kForeign) sextets[filled++] = value;
        ++places;
    }
    // The group's three bytes; the last group of the text keeps only those
    // its values filled (two values make one byte, three make two). An
    // earlier group that stopped early still gives three, the missing
    // values read as zero.
    void appendTo(std::string& out, bool lastGroup) const {
        const char decoded[3] = {char((sextets[0] << 2) | (sextets[1] >> 4)),
                                 char((sextets[1] << 4) | (sextets[2] >> 2)), char((sextets[2] << 6) | sextets[3])};
        const int keep = !lastGroup || filled == 4 ? 3 : filled <= 1 ? 0 : filled - 1;
        out.append(decoded, keep);
    }
};

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const auto b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += i + 1 < bytes.size() ? kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[b2 & 0x3F] : '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    Group group;
    bool anyCharacter = false;
    for (size_t i = 0; i < text.size();) {
        const size_t len = ansi::charLength(text, i);
        const std::string_view ch = text.substr(i, len);
        i += len;
        // Spaces (ASCII and full-width) and CR LF pairs are not characters
        // of the code (spaces go first, so CR space LF is a pair too); a
        // two-byte character takes one place of a group.
        if (isSpace(text, i - len)) continue;
        if (ch == "\r") {
            size_t next = i;
            while (next < text.size() && isSpace(text, next)) next += ansi::charLength(text, next);
            if (next < text.size() && text[next] == '\n') {
                i = next + 1;
                continue;
            }
        }
        if (group.places == 4) {
            group.appendTo(out, false);
            group = Group{};
        }
        group.take(len == 1 ? kSextets[static_cast<unsigned char>(ch[0])] : kForeign);
        anyCharacter = true;
    }
    if (anyCharacter) group.appendTo(out, true);
    return out;
}

std::string Base64DecodeToText(std::string_view text) {
    return std::string(UpToFirstNul(Base64Decode(text)));
}

}  // namespace qm::TextTransforms
