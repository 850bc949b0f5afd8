// ReplaceEngine with random find text, replacement, options and text: no
// crash, and with variables off and a plain find the result equals a
// reference replace written here.

#include <cstdint>
#include <string>
#include <string_view>

#include "search/ReplaceEngine.h"

namespace {

// True for a UTF-8 continuation byte (10xxxxxx), where the reference never starts a match.
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// Case folding covers ASCII a to z only, so other bytes, including every byte of a multi-byte
// character, must match exactly.
char fold(char c, bool matchCase) {
    return !matchCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Left to right, non-overlapping, never starting on a continuation byte.
std::string reference(std::string_view text, std::string_view find, std::string_view by, bool matchCase) {
    // An empty find text replaces nothing.
    if (find.empty()) return std::string(text);
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // A match needs the whole find text to fit before the end and must start on a byte that is
        // not a continuation byte.
        bool hit = i + find.size() <= text.size() && !continuation(text[i]);
        for (size_t k = 0; hit && k < find.size(); ++k) hit = fold(text[i + k], matchCase) == fold(find[k], matchCase);
        if (hit) {
            out.append(by);
            // Skipping past the matched bytes keeps matches from overlapping: find "aa" in "aaa"
            // replaces once and keeps the last "a".
            i += find.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    // Each length is the byte modulo 16, so from 0 to 15, capped by the bytes left; for example,
    // with 6 bytes after the header and lengths 15 and 15, find takes 6 and the replacement and
    // text are empty.
    const size_t findLength = std::min<size_t>(data[1] % 16, size - 2);
    const size_t byLength = std::min<size_t>(data[2] % 16, size - 2 - findLength);
    const char* bytes = reinterpret_cast<const char*>(data) + 3;
    const size_t rest = size - 3;
    const std::string_view find(bytes, std::min(findLength, rest));
    const std::string_view by(bytes + find.size(), std::min(byLength, rest - find.size()));
    const std::string_view text(bytes + find.size() + by.size(), rest - find.size() - by.size());

    qm::ReplaceOptions options;
    // Bit 0 turns on regex, bit 1 match case, bit 2 variables and bit 3 fill.
    options.regex = flags & 1;
    options.matchCase = flags & 2;
    options.variables = flags & 4;
    options.fill = flags & 8;
    // A fixed time keeps the replacement result independent of the clock.
    options.now = qm::LocalDateTime{2020, 1, 2, 3, 4, 5};
    const std::string result = qm::ReplaceEngine::replaceAll(text, find, by, options);
    // The reference covers only a plain find with variables and fill off; in every other case the
    // result is only required not to crash.
    if (!options.regex && !options.variables && !options.fill && result != reference(text, find, by, options.matchCase))
        __builtin_trap();
    (void)qm::ReplaceEngine::replaceList(text, {std::string(find), std::string(by)}, {std::string(by)}, options);
    return 0;
}
