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

}  // namespace qm
