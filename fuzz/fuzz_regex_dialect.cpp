// RegexDialect with a random expression over a random text: no crash, no
// hang (the engine's limits stop runaway backtracking), and every match is
// a span inside the text, in order, not overlapping, on character
// boundaries, with no empty match repeated at the same place.

#include <cstdint>
#include <string_view>

#include "search/RegexDialect.h"

namespace {

bool continuation(std::string_view text, size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: the expression's length (up to 255); then the expression; then the text.
    const size_t patternLength = std::min<size_t>(data[0], size - 1);
    const std::string_view pattern(reinterpret_cast<const char*>(data) + 1, patternLength);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1 + patternLength, size - 1 - patternLength);
    for (auto letterCase : {qm::RegexDialect::Case::Insensitive, qm::RegexDialect::Case::Sensitive}) {
        qm::RegexDialect regex(pattern, letterCase);
        size_t previousEnd = 0;
        bool previousEmpty = false;
        bool first = true;
        regex.forEachMatch(text, true, [&](const qm::RegexSpan& span, const std::vector<qm::RegexSpan>& groups) {
            if (span.end() > text.size() || span.offset < previousEnd) __builtin_trap();
            if (!first && previousEmpty && span.length == 0 && span.offset == previousEnd) __builtin_trap();
            if (continuation(text, span.offset) || continuation(text, span.end())) __builtin_trap();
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
