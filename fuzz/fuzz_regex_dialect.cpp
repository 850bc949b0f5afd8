// RegexDialect with a random expression over a random text: no crash, no
// hang (the engine's limits stop runaway backtracking), and every match is
// a span inside the text, in order, not overlapping, on character
// boundaries, with no empty match repeated at the same place.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "search/RegexDialect.h"

namespace {

// Length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlongs,
// no surrogates, nothing above U+10FFFF), 0 when there is none.
size_t sequenceAt(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    auto tail = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) { return byte(i) >= low && byte(i) <= high; };
    if (lead >= 0xC2 && lead <= 0xDF) return tail(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return tail(at + 1, low, high) && tail(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return tail(at + 1, low, high) && tail(at + 2) && tail(at + 3) ? 4 : 0;
    }
    return 0;
}

// Places inside a well-formed character, where no match may start or end.
std::vector<bool> insideCharacters(std::string_view text) {
    std::vector<bool> inside(text.size() + 1, false);
    for (size_t i = 0; i < text.size();) {
        const size_t length = std::max<size_t>(sequenceAt(text, i), 1);
        for (size_t k = 1; k < length; ++k) inside[i + k] = true;
        i += length;
    }
    return inside;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: the expression's length (up to 255); then the expression; then the text.
    const size_t patternLength = std::min<size_t>(data[0], size - 1);
    const std::string_view pattern(reinterpret_cast<const char*>(data) + 1, patternLength);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1 + patternLength, size - 1 - patternLength);
    const std::vector<bool> inside = insideCharacters(text);
    for (auto letterCase : {qm::RegexDialect::Case::Insensitive, qm::RegexDialect::Case::Sensitive}) {
        qm::RegexDialect regex(pattern, letterCase);
        size_t previousEnd = 0;
        bool previousEmpty = false;
        bool first = true;
        regex.forEachMatch(text, true, [&](const qm::RegexSpan& span, const std::vector<qm::RegexSpan>& groups) {
            if (span.end() > text.size() || span.offset < previousEnd) __builtin_trap();
            if (!first && previousEmpty && span.length == 0 && span.offset == previousEnd) __builtin_trap();
            if (inside[span.offset] || inside[span.end()]) __builtin_trap();
            for (const qm::RegexSpan& group : groups)
                if (group.offset != std::string_view::npos && group.end() > text.size()) __builtin_trap();
            previousEnd = span.end();
            previousEmpty = span.length == 0;
            first = false;
            return true;
        });
        if (auto hit = regex.search(text, 0))
            if (hit->end() > text.size()) __builtin_trap();
    }
    return 0;
}
