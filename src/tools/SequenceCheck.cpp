/*
 * Finds a running number for each line of a text and sums up the gaps between these numbers. run
 * splits the text, strips the exception strings from each line, and reads up to kMaxNumbers digit
 * runs per line. It then picks a sequence number in one of two ways: automatically, from numbers
 * one apart from a neighbouring line's, or by the custom rules A (the n-th run) and B (the run
 * next to a marker expression). report takes run's rows and derives the range, the per-row list
 * and the missing numbers, which the SequenceReport text methods format.
 */
#include "tools/SequenceCheck.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "base/LineBreaks.h"
#include "search/RegexDialect.h"
#include "tools/ToolText.h"

namespace qm {
namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A plain scan that compares ASCII letters without regard to case; bytes 0x80 and up must match
// exactly, so UTF-8 sequences compare byte for byte.
size_t findIgnoringAsciiCase(std::string_view text, std::string_view needle, size_t from) {
    if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lowerAscii(text[i + k]) == lowerAscii(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

long long readDigits(std::string_view digits) {
    long long value = 0;
    // Once value passes (LLONG_MAX - 9) / 10 the next digit could overflow, so it saturates at
    // LLONG_MAX and stays there; leading zeros vanish, so "007" reads 7.
    for (char c : digits) value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (c - '0');
    return value;
}

bool oneMore(long long a, long long b) {
    // The check on b keeps b + 1 from overflowing, and a saturated number never has a successor.
    return b != LLONG_MAX && a == b + 1;
}

}  // namespace

std::vector<long long> SequenceCheck::numbersOf(std::string_view line) {
    std::vector<long long> numbers;
    // Reading stops once kMaxNumbers runs are found; the rest of the line is ignored.
    for (size_t i = 0; i < line.size() && numbers.size() < kMaxNumbers;) {
        if (!isDigit(line[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && isDigit(line[end])) ++end;
        numbers.push_back(readDigits(line.substr(i, end - i)));
        i = end;
    }
    return numbers;
}

std::string SequenceCheck::withoutExceptions(std::string_view line, const std::vector<std::string>& exceptions) {
    std::string current(line);
    // Exceptions are removed one after another, each from the previous result, so text left after
    // one removal can form a match for a later exception.
    for (const std::string& exception : exceptions) {
        if (exception.empty()) continue;
        std::string next;
        size_t from = 0;
        // Matches are removed left to right without overlap, and the search resumes after each
        // removed match.
        for (size_t at = findIgnoringAsciiCase(current, exception, 0); at != std::string_view::npos;
             at = findIgnoringAsciiCase(current, exception, from)) {
            next.append(current, from, at - from);
            from = at + exception.size();
        }
        next.append(current, from);
        // Removal can join digit runs: "1x2" with exception "x" becomes "12", which numbersOf
        // reads as one number, 12.
        current = std::move(next);
    }
    return current;
}

namespace {

RegexDialect markerExpression(std::string_view marker, bool numberBeforeMarker) {
    // The marker is a group of its own, so that whatever it holds (an
    // alternation, a trailing escape, a byte the dialect pairs with the next)
    // it cannot reach into the digits' class.
    const std::string group = "(?:" + std::string(marker) + ")";
    // With marker "ep" the number-first pattern is "[0-9]+(?:ep)", the other "(?:ep)[0-9]+"; the
    // search ignores case.
    const std::string pattern = numberBeforeMarker ? "[0-9]+" + group : group + "[0-9]+";
    return RegexDialect(pattern, RegexDialect::Case::Insensitive);
}

long long markedNumberWith(const RegexDialect& expression, std::string_view line, bool numberBeforeMarker) {
    if (!expression.valid()) return -1;
    // The dialect works on whole UTF-8 characters: the leftmost match never
    // starts inside one.
    const std::optional<RegexSpan> found = expression.search(line);
    if (!found) return -1;
    // What the marker matched is cut off; the digits are what remains at the number's end of the match.
    const std::string_view matched = line.substr(found->offset, found->length);
    size_t begin = 0, end = matched.size();
    // Traced: number first with marker "集" on "第12集" matches "12集" and the leading digits read 12;
    // marker first with "ep" on "ep07" walks back from the end over "07" and reads 7.
    if (numberBeforeMarker) {
        end = 0;
        while (end < matched.size() && isDigit(matched[end])) ++end;
    } else {
        begin = end;
        while (begin > 0 && isDigit(matched[begin - 1])) --begin;
    }
    // No digits at that end of the match gives -1, as no match does.
    if (begin == end) return -1;
    return readDigits(matched.substr(begin, end - begin));
}

}  // namespace

long long SequenceCheck::markedNumber(std::string_view line, std::string_view marker, bool numberBeforeMarker) {
    return markedNumberWith(markerExpression(marker, numberBeforeMarker), line, numberBeforeMarker);
}

std::vector<SequenceLine> SequenceCheck::run(std::string_view text, const SequenceOptions& options) {
    // A final line break ends the last line; it starts no line of its own
    // (which would only be reported as a line without a number).
    const std::vector<std::string_view> lines = linebreaks::linesOf(text).lines;
    std::vector<SequenceLine> rows(lines.size());
    std::vector<std::string> cleaned;
    // Only rule B reads the cleaned lines, looking for the marker in the line with exceptions
    // removed; in every other case they are not stored.
    const bool needCleaned = options.rule == SequenceOptions::Rule::Custom && options.ruleB;
    if (needCleaned) cleaned.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        rows[i].lineNumber = static_cast<long long>(i) + 1;
        rows[i].text = std::string(lines[i]);
        if (options.exceptions.empty()) {
            rows[i].numbers = numbersOf(lines[i]);
            if (needCleaned) cleaned.emplace_back(lines[i]);
        } else {
            std::string line = withoutExceptions(lines[i], options.exceptions);
            rows[i].numbers = numbersOf(line);
            if (needCleaned) cleaned.push_back(std::move(line));
        }
    }

    if (options.rule == SequenceOptions::Rule::Automatic) {
        const size_t count = rows.size();
        // With fewer than two lines there is no neighbour, so every row keeps -1.
        if (count < 2) return rows;
        for (size_t i = 0; i < count; ++i) {
            // The neighbour is the next row, or the previous one for the last row: with rows 1, 2,
            // 3, row 1 qualifies through 2, and row 3 through 2 as its neighbour.
            const std::vector<long long>& neighbour = rows[i + 1 < count ? i + 1 : i - 1].numbers;
            const std::vector<long long>* previous = i > 0 ? &rows[i - 1].numbers : nullptr;
            // Only numbers the lines hold are compared: an empty slot is no
            // number, so it neither qualifies nor lets a 0 qualify.
            for (long long number : rows[i].numbers) {
                bool qualifies = false;
                for (long long other : neighbour)
                    if (oneMore(number, other) || oneMore(other, number)) qualifies = true;
                // The previous row can only vouch for a number one larger than one of its own.
                if (previous)
                    for (long long other : *previous)
                        if (oneMore(number, other)) qualifies = true;
                // Each qualifying number overwrites the one before, so the rightmost qualifying
                // number on the line wins.
                if (qualifies) rows[i].sequence = number;
            }
        }
        return rows;
    }

    const RegexDialect marker = markerExpression(options.marker, options.numberBeforeMarker);
    for (size_t i = 0; i < rows.size(); ++i) {
        SequenceLine& row = rows[i];
        if (options.ruleA && !row.numbers.empty()) {
            const auto c = static_cast<long long>(row.numbers.size());
            // A groupIndex below 1 acts as 1, and one past the number of runs takes the last run
            // from that end: with runs {3, 15, 2021}, index 2 gives 15 from either end, and index
            // 5 gives 2021 from the start and 3 from the end.
            const long long n = std::max(1LL, options.groupIndex);
            const long long m = c >= n ? n : c;
            row.sequence = row.numbers[static_cast<size_t>(options.fromEnd ? c - m : m - 1)];
        }
        if (options.ruleB) {
            // Rule B runs after rule A and overrides it only when the marker yields a number;
            // cleaned[i] exists because ruleB in Custom mode makes needCleaned true.
            const long long marked = markedNumberWith(marker, cleaned[i], options.numberBeforeMarker);
            if (marked >= 0) row.sequence = marked;
        }
    }
    return rows;
}

SequenceReport SequenceCheck::report(const std::vector<SequenceLine>& rows) {
    SequenceReport result;
    std::vector<long long> values;
    for (const SequenceLine& row : rows) {
        result.sequence.push_back(row.sequence);
        if (row.sequence >= 0) values.push_back(row.sequence);
    }
    if (values.empty()) return result;
    // Sorting largest first and removing duplicates makes equal numbers count once and lists the
    // missing numbers largest first.
    std::sort(values.begin(), values.end(), std::greater<>());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    result.hasRange = true;
    result.largest = values.front();
    result.smallest = values.back();
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        const long long high = values[i], low = values[i + 1];
        // Traced: values {6, 4, 1} give 5 between 6 and 4, then 3 and 2 between 4 and 1, so
        // missingCount is 3 and missing is {5, 3, 2}; the count keeps growing after the list
        // reaches its cap.
        result.missingCount += high - low - 1;
        for (long long n = high - 1; n > low && result.missing.size() < kMaxListedMissing; --n)
            result.missing.push_back(n);
    }
    return result;
}

std::string SequenceReport::rangeText() const {
    return hasRange ? std::to_string(smallest) + " ~ " + std::to_string(largest) : std::string();
}

namespace {
std::string numberLines(const std::vector<long long>& numbers) {
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // CR LF goes between numbers and none after the last; in sequenceText a row without a
        // number prints as -1.
        if (i > 0) out += "\r\n";
        out += std::to_string(numbers[i]);
    }
    return out;
}
}  // namespace

std::string SequenceReport::sequenceText() const {
    return numberLines(sequence);
}
std::string SequenceReport::missingText() const {
    return numberLines(missing);
}

}  // namespace qm
