/*
 * Text helpers shared by the line tools. Splitting and joining are passed on to linebreaks;
 * occurrence counting, UTF-16 length, ICU conversion, surrogate-aware index clamping and integer
 * reading are done here, and no function keeps state.
 */
#include "tools/ToolText.h"

#include <algorithm>
#include <climits>

#include "base/LineBreaks.h"

namespace qm::tooltext {

std::vector<std::string_view> splitLines(std::string_view text) {
    return linebreaks::split(text);
}

std::string joinLines(const std::vector<std::string_view>& lines, std::string_view lineBreak) {
    return linebreaks::join(lines, lineBreak);
}
std::string joinLines(const std::vector<std::string>& lines, std::string_view lineBreak) {
    return linebreaks::join(lines, lineBreak);
}

long long countOccurrences(std::string_view text, std::string_view needle) {
    if (needle.empty()) return 0;
    long long count = 0;
    // Each search starts after the end of the last match, so matches never overlap: "aaaa" with
    // needle "aa" counts 2, not 3.
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

long long utf16Length(std::string_view utf8) {
    long long units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text, or missing a continuation byte, shrinks to
        // one byte, so the walk picks up again at the next byte.
        if (i + length > utf8.size()) length = 1;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) length = 1;
        // Only four-byte sequences need a surrogate pair, so "a€😀" gives 1 + 1 + 2 = 4 units.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

int32_t wholeCharacterIndex(const icu::UnicodeString& text, long long index) {
    if (index <= 0) return 0;
    if (index >= text.length()) return text.length();
    auto at = static_cast<int32_t>(index);
    // index > 0 here, so at - 1 exists; in "a😀" (3 units), index 2 lands on the trail half and
    // moves to 3.
    if (U16_IS_TRAIL(text.charAt(at)) && U16_IS_LEAD(text.charAt(at - 1))) ++at;
    return at;
}

long long readInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

}  // namespace qm::tooltext
