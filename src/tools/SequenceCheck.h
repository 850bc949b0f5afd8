#pragma once
// The running number of every line ("文本分析", page 校验): numbered lists,
// subtitles, chapter files. Each line's first 30 runs of digits are its
// candidate numbers; a rule picks one as the line's sequence number, and the
// result shows the range, every line's number and the numbers missing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct SequenceLine {
    long long lineNumber = 0;        // from 1
    std::string text;                // the line as it stands in the document
    std::vector<long long> numbers;  // at most kMaxNumbers, in line order
    long long sequence = -1;         // -1: none ("出错")
};

struct SequenceOptions {
    enum class Rule { Automatic, Custom };
    Rule rule = Rule::Automatic;
    // "例外字符(每行一个):" — removed from every line (ASCII case ignored) before numbers are read.
    std::vector<std::string> exceptions;

    // Rule A: "序数是" (from the start | from the end) "数第" n "组数字".
    bool ruleA = false;
    bool fromEnd = false;
    long long groupIndex = 1;
    // Rule B: "序数是" marker (after | before) "的数字".
    bool ruleB = false;
    std::string marker;
    bool numberBeforeMarker = true;  // "[0-9]+" followed by the marker
};

struct SequenceReport {
    bool hasRange = false;
    long long smallest = 0;
    long long largest = 0;
    // Every row's number in row order (-1 for none).
    std::vector<long long> sequence;
    // Missing numbers, largest first, as many as kMaxListedMissing.
    std::vector<long long> missing;
    // How many numbers are missing in all (may exceed the list).
    long long missingCount = 0;

    std::string rangeText() const;  // "1 ~ 6", empty without numbers
    std::string sequenceText() const;
    std::string missingText() const;
};

class SequenceCheck {
public:
    static constexpr size_t kMaxNumbers = 30;
    // Two numbers far apart (1 and 2015000000) would list every number between
    // them; the count is still exact.
    static constexpr size_t kMaxListedMissing = 100000;

    // The lines of `text` (split at CR LF, LF or a lone CR) with their numbers
    // and chosen sequence numbers.
    static std::vector<SequenceLine> run(std::string_view text, const SequenceOptions& options);
    // Range and missing numbers of the rows (equal numbers count once).
    static SequenceReport report(const std::vector<SequenceLine>& rows);

    // The digit runs of a line, at most kMaxNumbers; a run too long for a
    // number reads as the largest number.
    static std::vector<long long> numbersOf(std::string_view line);
    // The line with every exception removed, ASCII case ignored.
    static std::string withoutExceptions(std::string_view line, const std::vector<std::string>& exceptions);
    // Rule B on one line: the number next to the marker, or -1.
    static long long markedNumber(std::string_view line, std::string_view marker, bool numberBeforeMarker);
};

}  // namespace qm
