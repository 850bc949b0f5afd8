/*
 * Implements the GBK-aware byte-string helpers. find, the character-boundary split and replaceAll
 * advance with charLength, so a match can only start where a character starts, while splitBytes
 * searches the raw bytes. leadingNumber reads an optional sign and decimal digits after blanks and
 * ignores whatever follows them.
 */
#include "base/AnsiText.h"

#include <cctype>
#include <climits>

namespace qm::ansi {

size_t find(std::string_view text, std::string_view needle, size_t from) {
    // An empty needle matches at `from` itself, as long as `from` lies within the text or at its
    // end.
    if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
    size_t pos = 0;
    // Walk from the start: a position is a boundary only if reached by whole characters.
    while (pos < from && pos < text.size()) pos += charLength(text, pos);
    while (pos + needle.size() <= text.size()) {
        if (text.compare(pos, needle.size(), needle) == 0) return pos;
        pos += charLength(text, pos);
    }
    return std::string_view::npos;
}

std::vector<std::string> split(std::string_view text, char separator, bool dropTrailingEmpty) {
    std::vector<std::string> pieces;
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // The separator is compared only at boundaries, so a byte equal to it inside a double-byte
        // character is stepped over together with its lead byte.
        if (text[pos] == separator) {
            pieces.emplace_back(text.substr(start, pos - start));
            start = pos + 1;
            ++pos;
        } else {
            pos += charLength(text, pos);
        }
    }
    // Example: "a]" with dropTrailingEmpty gives only {"a"}; an empty text gives {""} without the
    // flag and no pieces with it.
    if (!(dropTrailingEmpty && start == text.size())) pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        size_t hit = find(text, separator, start);
        if (hit == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, hit - start));
        // The search resumes after the whole separator, so occurrences never overlap: "aaa" split
        // at "aa" gives {"", "a"}.
        start = hit + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> splitBytes(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t hit; !separator.empty() && (hit = text.find(separator, start)) != std::string_view::npos;
         start = hit + separator.size())
        pieces.emplace_back(text.substr(start, hit - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (;;) {
        size_t hit = find(text, from, start);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(start, hit - start));
        out.append(to);
        start = hit + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (size_t pos = 0; pos < out.size();) {
        size_t len = charLength(out, pos);
        if (len == 1 && out[pos] >= 'a' && out[pos] <= 'z') out[pos] = static_cast<char>(out[pos] - 'a' + 'A');
        pos += len;
    }
    return out;
}

long long leadingNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        int digit = text[pos++] - '0';
        // The test comes before the multiplication, so a digit string beyond LLONG_MAX stops there
        // and gives LLONG_MAX, or LLONG_MIN when negative.
        if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace qm::ansi
