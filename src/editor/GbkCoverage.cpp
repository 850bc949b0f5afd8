#include "editor/GbkCoverage.h"

#include <algorithm>
#include <string>

#include "codec/TextCodec.h"

namespace qm {
namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

bool isSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

}  // namespace

Utf8Step decodeUtf8At(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    int length = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return {0xFFFD, 1, false};
    }
    if (at + static_cast<size_t>(length) > text.size()) return {0xFFFD, 1, false};
    for (int i = 1; i < length; ++i) {
        const unsigned char c = byte(at + static_cast<size_t>(i));
        if ((c & 0xC0) != 0x80) return {0xFFFD, 1, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < minimum || isSurrogate(cp) || cp > 0x10FFFF) return {0xFFFD, 1, false};
    return {cp, length, true};
}

const GbkCoverage& GbkCoverage::instance() {
    static const GbkCoverage coverage;
    return coverage;
}

// Every non-ASCII BMP character behind a line feed, converted with the
// document's settings for lacking characters: a GBK trail byte is never
// 0x0A, so the output splits back into one piece per character, and a
// lacking character comes back as "?" (or nothing when dropped). Blocks of
// 256 keep the codec's fallback, which restarts at every lacking character,
// cheap.
GbkCoverage::GbkCoverage() : lengths_(0x10000, 0) {
    const CodecPolicy policy{false, EncodingStrategy::Ignore};
    std::string probe;
    for (char32_t block = 0x80; block < 0x10000; block += 0x100) {
        const char32_t end = std::min<char32_t>(block + 0x100, 0x10000);
        probe.clear();
        for (char32_t cp = block; cp < end; ++cp) {
            if (isSurrogate(cp)) continue;
            probe.push_back('\n');
            appendUtf8(probe, cp);
        }
        if (probe.empty()) continue;
        const std::string ansi =
            TextCodec::convert(probe, TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, policy).bytes;
        size_t at = 0;
        for (char32_t cp = block; cp < end; ++cp) {
            if (isSurrogate(cp)) continue;
            if (at >= ansi.size() || ansi[at] != '\n') return;
            size_t next = ansi.find('\n', at + 1);
            if (next == std::string::npos) next = ansi.size();
            const size_t length = next - at - 1;
            const bool lacking = length == 0 || (length == 1 && ansi[at + 1] == '?');
            lengths_[cp] = lacking ? 0 : static_cast<std::uint8_t>(std::min<size_t>(length, 255));
            at = next;
        }
        if (at != ansi.size()) return;
    }
    valid_ = true;
}

std::int64_t GbkCoverage::ansiLength(std::string_view utf8, int lackingBytes) const {
    std::int64_t total = 0;
    size_t at = 0;
    while (at < utf8.size()) {
        const Utf8Step step = decodeUtf8At(utf8, at);
        const int length = step.valid ? ansiLength(step.codePoint) : 0;
        total += length > 0 ? length : lackingBytes;
        at += step.length;
    }
    return total;
}

}  // namespace qm
