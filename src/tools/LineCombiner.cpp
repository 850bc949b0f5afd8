/*
 * Line-by-line text tools over UTF-8: merging two texts side by side, cutting each line into a
 * left and a right part, sorting lines and the characters or pieces within them, and inserting
 * line breaks by length or by count. Every method is static and keeps no state; sort chains its
 * steps through one string, each step reading the previous step's output. Two line models are
 * used: linesOf and joinAs keep a final line break at the end, while splitLines and joinLines
 * treat it as an empty last line. Character positions are UTF-16 units of ICU's UnicodeString,
 * converted back to UTF-8 on return.
 */
#include "tools/LineCombiner.h"

#include <unicode/coll.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "base/LineBreaks.h"
#include "editor/ScriptStringHelpers.h"
#include "tools/ToolText.h"

namespace qm {

using tooltext::splitLines;
using tooltext::toUnicode;
using tooltext::toUtf8;

// Texts are worked on in their own line break kind (the first they hold),
// and a final line break stays at the end rather than becoming a line.
std::string LineCombiner::merge(std::string_view a, std::string_view b, std::string_view separator) {
    // Both line lists are views into a and b, so a and b must outlive the loop below.
    const linebreaks::Lines first = linebreaks::linesOf(a, linebreaks::firstOf(b));
    const linebreaks::Lines second = linebreaks::linesOf(b);
    // There are as many output lines as the longer text has: A with 2 lines and B with 3 gives
    // A0+sep+B0, then A1+sep+B1, then B2 as it stands.
    std::vector<std::string> lines(std::max(first.lines.size(), second.lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i < first.lines.size() && i < second.lines.size())
            lines[i] = std::string(first.lines[i]) + std::string(separator) + std::string(second.lines[i]);
        else
            lines[i] = std::string(i < first.lines.size() ? first.lines[i] : second.lines[i]);
    }
    // The text that gives the last line decides whether a line break ends it.
    linebreaks::Lines shape = first;
    // With equal line counts A's final break is kept; B's decides only when B is longer.
    if (second.lines.size() > first.lines.size()) shape.finalBreak = second.finalBreak;
    return linebreaks::joinAs(lines, shape);
}

CutResult LineCombiner::cut(std::string_view text, CutRule rule, std::string_view separator, long long count) {
    // splitLines keeps an empty last line after a final break, so by count that empty line gives
    // empty text in both parts, and each part ends with a break.
    const std::vector<std::string_view> lines = splitLines(text);
    // Both parts are joined with the text's first line break kind, whatever mix of breaks the
    // lines had.
    const std::string_view lineBreak = linebreaks::firstOf(text);
    CutResult result;
    if (rule == CutRule::Separator) {
        // An empty separator would match at every line's start; it gives two empty parts instead.
        if (separator.empty()) return result;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Only the first occurrence splits: with separator "=", "a=b=c" gives left "a" and
            // right "b=c".
            const size_t at = lines[i].find(separator);
            if (at == std::string_view::npos) continue;
            // The break is left out only after the text's last line, not after the last line that
            // holds the separator.
            const bool last = i + 1 == lines.size();
            result.left.append(lines[i].substr(0, at));
            result.right.append(lines[i].substr(at + separator.size()));
            if (!last) {
                result.left += lineBreak;
                result.right += lineBreak;
            }
        }
        return result;
    }
    std::vector<std::string> left, right;
    for (std::string_view line : lines) {
        const icu::UnicodeString u = toUnicode(line);
        // A negative count acts as 0.
        const long long n = std::max(0LL, count);
        // From the right the index is counted back from the line's end: "abcde" with count 2 cuts
        // at 3, giving "abc" and "de"; from the left it gives "ab" and "cde".
        const long long index = rule == CutRule::FromLeft ? n : u.length() - n;
        const int32_t at = tooltext::wholeCharacterIndex(u, index);
        left.push_back(toUtf8(icu::UnicodeString(u, 0, at)));
        right.push_back(toUtf8(icu::UnicodeString(u, at)));
    }
    result.left = tooltext::joinLines(left, lineBreak);
    result.right = tooltext::joinLines(right, lineBreak);
    return result;
}

std::string LineCombiner::sortLines(std::string_view text) {
    const linebreaks::Lines shape = linebreaks::linesOf(text);
    const std::vector<std::string_view>& lines = shape.lines;
    // Without a pinyin collator the fallback is a stable byte-wise order of the UTF-8 lines.
    const icu::Collator* collator = pinyinCollator();
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    if (collator == nullptr) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lines[a] < lines[b]; });
    } else {
        // One sort key per line, then plain byte comparisons: a million
        // lines cost a million key builds instead of twenty million
        // collator comparisons.
        std::vector<uint8_t> keys;
        std::vector<std::pair<size_t, int32_t>> spans(lines.size());
        // getSortKey returns the key's full length even when the buffer is too small, so a longer
        // key is fetched again into a buffer grown to that length; the buffer is reused and only
        // grows.
        std::vector<uint8_t> buffer(256);
        for (size_t i = 0; i < lines.size(); ++i) {
            const icu::UnicodeString line = toUnicode(lines[i]);
            int32_t length = collator->getSortKey(line, buffer.data(), static_cast<int32_t>(buffer.size()));
            if (length > static_cast<int32_t>(buffer.size())) {
                buffer.resize(static_cast<size_t>(length));
                length = collator->getSortKey(line, buffer.data(), length);
            }
            spans[i] = {keys.size(), length};
            keys.insert(keys.end(), buffer.begin(), buffer.begin() + length);
        }
        // std::sort is not stable, so ties fall back to the line index, which gives the order a
        // stable sort would.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const auto [offsetA, lengthA] = spans[a];
            const auto [offsetB, lengthB] = spans[b];
            const int c = std::memcmp(keys.data() + offsetA, keys.data() + offsetB,
                                      static_cast<size_t>(std::min(lengthA, lengthB)));
            if (c != 0) return c < 0;
            // When one key is a prefix of the other, the shorter sorts first.
            if (lengthA != lengthB) return lengthA < lengthB;
            return a < b;  // equal lines keep their order
        });
    }
    std::vector<std::string_view> sorted;
    sorted.reserve(lines.size());
    // The sorted views still point into text, which joinAs copies into the returned string.
    for (size_t i : order) sorted.push_back(lines[i]);
    // shape supplies the line break kind and the final break, so a final break stays at the end
    // rather than moving with an empty line.
    return linebreaks::joinAs(sorted, shape);
}

std::string LineCombiner::pivotLine(std::string_view line, const SortOptions& options) {
    if (options.pivot == SortOptions::Pivot::Separator) {
        const std::string_view s = options.pivotSeparator;
        // An empty separator, or one the line lacks, leaves the line as it is.
        const size_t at = s.empty() ? std::string_view::npos : line.find(s);
        if (at == std::string_view::npos) return std::string(line);
        // The part after the first separator moves to the front: "key=value" with "=" becomes
        // "value=key".
        return std::string(line.substr(at + s.size())) + std::string(s) + std::string(line.substr(0, at));
    }
    if (options.pivot != SortOptions::Pivot::Position) return std::string(line);
    const icu::UnicodeString u = toUnicode(line);
    const long long n = options.pivotPosition;
    const long long length = u.length();
    if (n < 1 || length <= n) return std::string(line);
    // f is 1-based; the character there is taken whole.
    const long long f = options.pivotFromRight ? length - n + 1 : n;
    // Traced on "abcdef" with position 3: from the left f is 3, the pivot is "c", and the result
    // is "def" + "c" + "ab" = "defcab"; from the right f is 4, the pivot is "d", and the result is
    // "efdabc".
    int32_t begin = static_cast<int32_t>(f - 1);
    // If begin lands on a trail surrogate, it steps back to the lead so the pair moves as one
    // character, and end then spans both units.
    if (U16_IS_TRAIL(u.charAt(begin)) && begin > 0 && U16_IS_LEAD(u.charAt(begin - 1))) --begin;
    const int32_t end = begin + U16_LENGTH(u.char32At(begin));
    icu::UnicodeString out(u, end);
    out += icu::UnicodeString(u, begin, end - begin);
    out += icu::UnicodeString(u, 0, begin);
    return toUtf8(out);
}

std::string LineCombiner::sort(std::string_view text, const SortOptions& options) {
    std::string current(text);
    const std::string_view lineBreak = linebreaks::firstOf(text);
    // Lines are reversed with linesOf, so a final line break stays at the end instead of an empty
    // line moving to the top.
    if (options.reverseLines) {
        linebreaks::Lines shape = linebreaks::linesOf(current);
        std::reverse(shape.lines.begin(), shape.lines.end());
        current = linebreaks::joinAs(shape.lines, shape);
    }
    // An empty last line (after a final line break) stays empty and last.
    auto perLine = [&](auto change) {
        std::vector<std::string> lines;
        for (std::string_view line : splitLines(current)) lines.push_back(change(line));
        // Lines are rejoined with the original text's first break kind, whatever the earlier steps
        // produced.
        current = tooltext::joinLines(lines, lineBreak);
    };
    // Each step below rewrites current, so the steps run in this fixed order and each sees the
    // result of the ones before.
    if (options.reverseCharacters) {
        // ICU keeps surrogate pairs together when it reverses.
        perLine([](std::string_view line) {
            icu::UnicodeString u = toUnicode(line);
            return toUtf8(u.reverse());
        });
    }
    // sortLines returns the text in its own line shape, so its final break stays last for the
    // steps after it.
    if (options.sortLines) current = sortLines(current);
    if (options.sortPieces) {
        const icu::UnicodeString separator = toUnicode(options.pieceSeparator);
        perLine([&](std::string_view line) { return toUtf8(Utf16StringHelpers::sort(toUnicode(line), separator)); });
    }
    if (options.pivot != SortOptions::Pivot::None)
        perLine([&](std::string_view line) { return pivotLine(line, options); });
    return current;
}

namespace {

// The line break inserted after each of the given UTF-16 positions
// (ascending, within the text).
std::string breakAt(const icu::UnicodeString& text, const std::vector<int32_t>& positions, std::string_view lineBreak) {
    const icu::UnicodeString inserted = toUnicode(lineBreak);
    icu::UnicodeString out;
    int32_t from = 0;
    // Positions must ascend. Traced: "abcdef" with positions {2, 4} and "\n" gives "ab\ncd\nef",
    // and a position equal to the length adds a break at the very end.
    for (int32_t at : positions) {
        // This copies the units from the previous position up to this one, then the break.
        out.append(text, from, at - from);
        out.append(inserted);
        from = at;
    }
    out.append(text, from, text.length() - from);
    return toUtf8(out);
}

}  // namespace

std::string LineCombiner::splitByLength(std::string_view text, long long n) {
    // A zero or negative length inserts nothing.
    if (n <= 0) return std::string(text);
    const icu::UnicodeString u = toUnicode(text);
    std::vector<int32_t> positions;
    int32_t last = 0;
    // Positions are multiples of n up to and including the text's length: "abcde" with n 2 breaks
    // at 2 and 4, giving "ab", "cd" and "e", while "abcd" also gets a break at its end.
    for (long long at = n; at <= u.length(); at += n) {
        const int32_t whole = tooltext::wholeCharacterIndex(u, at);
        // A step that lands at or before the previous break once whole characters are kept is
        // dropped, so no two breaks share a position and none falls at 0.
        if (whole > last) positions.push_back(whole);
        last = whole;
    }
    // The inserted break is the text's first line break kind.
    return breakAt(u, positions, linebreaks::firstOf(text));
}

long long LineCombiner::pieceLength(long long length, long long m) {
    // A non-positive m gives piece length 0.
    if (m <= 0) return 0;
    // As the UTF-16 byte length divided by m, plus one when odd, halved.
    long long q = 2 * length / m;
    if (q % 2 != 0) ++q;
    return q / 2;
}

std::string LineCombiner::splitIntoLines(std::string_view text, long long m) {
    if (m <= 0) return std::string(text);
    const icu::UnicodeString u = toUnicode(text);
    const long long p = pieceLength(u.length(), m);
    // Every break would land at the start: the text stays one line rather
    // than gaining m empty lines in front.
    if (p <= 0) return std::string(text);
    std::vector<int32_t> positions;
    int32_t last = 0;
    // Breaks fall at multiples of the piece length, at most m of them and none past the end:
    // length 7 and m 2 give piece 4 and one break, "abcd" then "efg".
    for (long long k = 1; k <= m && k * p <= u.length(); ++k) {
        const int32_t whole = tooltext::wholeCharacterIndex(u, k * p);
        if (whole > last) positions.push_back(whole);
        last = whole;
    }
    return breakAt(u, positions, linebreaks::firstOf(text));
}

}  // namespace qm
