/*
 * Carries out replace-all over UTF-8 text in three modes: plain occurrences found by a byte search
 * with optional ASCII case folding, regular-expression matches delivered by RegexDialect under a
 * ScanGuard, and fill mode, which hands out the replacement's characters in turn. Variables are
 * expanded in two stages: the date and time tokens go into the replacement once per call, then
 * PieceTemplate cuts the rest at %原文% and %计数% so each match's output is assembled without
 * searching again. Each mode copies the text between hits into a new string, and when a guarded
 * scan stops it returns the original text instead. List replacement chains replaceAll calls and
 * renews the guard before each line.
 */
#include "search/ReplaceEngine.h"

#include <cstring>
#include <ctime>

#include "base/LineBreaks.h"
#include "search/RegexDialect.h"

namespace qm {
namespace {

constexpr std::string_view kOriginal = "%原文%";
constexpr std::string_view kCount = "%计数%";
constexpr std::string_view kTime = "%当前时间%";
constexpr std::string_view kDate = "%当前日期%";

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; lead bytes and ASCII bytes do not.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// Only a to z change, so folding keeps every byte count and multi-byte characters untouched, and
// offsets in the folded copy equal offsets in the original.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The token must not be empty, or find would keep returning the same position and the loop would
// never advance; each call site passes a fixed, non-empty token.
std::string replaceEvery(std::string_view text, std::string_view token, std::string_view by) {
    std::string out;
    size_t at = 0;
    // The search resumes after the inserted token, so a token produced by `by` is never found
    // again in this pass.
    for (size_t hit; (hit = text.find(token, at)) != std::string_view::npos; at = hit + token.size()) {
        out.append(text.substr(at, hit - at));
        out.append(by);
    }
    out.append(text.substr(at));
    return out;
}

// The replacement cut at its "%原文%" and "%计数%" tokens once, so that each
// match's piece is put together without searching the replacement again;
// the matched text goes in as it is, never read for tokens itself.
class PieceTemplate {
public:
    // Without variables the whole replacement is one literal part, so tokens in it are output as
    // written.
    PieceTemplate(std::string_view replacement, bool variables) {
        if (!variables) {
            parts_.push_back({Part::Literal, std::string(replacement)});
            return;
        }
        size_t at = 0;
        while (at < replacement.size()) {
            const size_t original = replacement.find(kOriginal, at);
            const size_t count = replacement.find(kCount, at);
            // npos is the largest size_t, so the minimum is the nearer token, and it is npos only
            // when neither is left; for "a%计数%b" the parts are Literal "a", Count, Literal "b".
            const size_t next = std::min(original, count);
            if (next == std::string_view::npos) break;
            if (next > at) parts_.push_back({Part::Literal, std::string(replacement.substr(at, next - at))});
            // The two tokens differ in their second character, so they can never start at the same
            // offset and this comparison decides the kind unambiguously.
            parts_.push_back({next == original ? Part::Original : Part::Count, {}});
            at = next + (next == original ? kOriginal.size() : kCount.size());
        }
        if (at < replacement.size()) parts_.push_back({Part::Literal, std::string(replacement.substr(at))});
    }
    // `number` is the caller's 1-based match count, so the first match writes "1" for %计数%.
    void append(std::string& out, std::string_view matched, size_t number) const {
        for (const Part& part : parts_) {
            switch (part.kind) {
                case Part::Literal:
                    out += part.text;
                    break;
                case Part::Original:
                    out.append(matched);
                    break;
                case Part::Count:
                    out += std::to_string(number);
                    break;
            }
        }
    }

private:
    struct Part {
        enum Kind { Literal, Original, Count } kind;
        std::string text;
    };
    std::vector<Part> parts_;
};

// Non-overlapping occurrences of a plain needle, left to right, on
// character boundaries; ASCII letters folded unless matchCase.
template <typename Visit>
void forEachOccurrence(std::string_view text, std::string_view needle, bool matchCase, Visit visit) {
    // An empty needle would match everywhere, so it yields no occurrences at all, as does a needle
    // longer than the text.
    if (needle.empty() || needle.size() > text.size()) return;
    std::string upperText, upperNeedle;
    bool fold = false;
    if (!matchCase)
        for (char c : needle) fold = fold || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    std::string_view haystack = text;
    if (fold) {
        upperText.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i) upperText[i] = upperAscii(text[i]);
        upperNeedle.resize(needle.size());
        for (size_t i = 0; i < needle.size(); ++i) upperNeedle[i] = upperAscii(needle[i]);
        haystack = upperText;
        needle = upperNeedle;
    }
    const size_t last = needle.size() - 1;
    const char* const base = haystack.data();
    const char* const end = base + haystack.size();
    // memchr finds the needle's last byte and memcmp checks the bytes before it. For "abab" and
    // "ab": a 'b' is found at 1, "a" matches at 0, so visit(0,2) is called; the search resumes at
    // 3, finds the 'b' there, and visit(2,2) is called.
    for (const char* at = base + last; at < end;) {
        const char* tail = static_cast<const char*>(std::memchr(at, needle[last], static_cast<size_t>(end - at)));
        if (!tail) break;
        const char* start = tail - last;
        // A start on a continuation byte would fall inside another character, so that hit is
        // rejected and the search moves on by one byte.
        if (std::memcmp(start, needle.data(), last) != 0 || isContinuation(*start)) {
            at = tail + 1;
            continue;
        }
        visit(static_cast<size_t>(start - base), needle.size());
        // Jumping past the whole match keeps occurrences from overlapping: the next candidate's
        // last byte can be no earlier than one needle length further.
        at = tail + 1 + last;
    }
}

// The replacement's characters (whole UTF-8 sequences).
std::vector<std::string_view> characters(std::string_view text) {
    // Each lead byte takes the continuation bytes after it, so "甲b" gives two pieces; a
    // continuation byte at the very start forms a piece of its own.
    std::vector<std::string_view> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && isContinuation(text[i + n])) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

LocalDateTime localDateTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a caller-owned tm. The fields are 0-based months and years since 1900,
    // which the return adjusts.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Numbers have no zero padding, so month 3 is written as "3月".
std::string currentDateText(const LocalDateTime& t) {
    return std::to_string(t.year) + "年" + std::to_string(t.month) + "月" + std::to_string(t.day) + "日";
}

std::string currentTimeText(const LocalDateTime& t) {
    std::string out = currentDateText(t);
    const std::string h = std::to_string(t.hour) + "时", m = std::to_string(t.minute) + "分";
    // Trailing zero parts are dropped: hour 9, minute 5, second 0 appends "9时5分", and midnight
    // exactly appends nothing after the date.
    if (t.second != 0)
        out += h + m + std::to_string(t.second) + "秒";
    else if (t.minute != 0)
        out += h + m;
    else if (t.hour != 0)
        out += h;
    return out;
}

std::string ReplaceEngine::replaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                                      const ReplaceOptions& options) {
    // The guard's budget is sized from the text length; only the text of the guarded outcome is
    // kept.
    ScanGuard guard(text.size());
    return replaceAll(text, find, replacement, options, guard).text;
}

ReplaceOutcome ReplaceEngine::replaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                                         const ReplaceOptions& options, ScanGuard& guard) {
    // Fill mode takes no variables; it uses the replacement's characters as they stand.
    if (options.fill) return fillReplace(text, find, replacement, options.matchCase, options.regex, guard);
    std::string expanded(replacement);
    if (options.variables) {
        // A single reading serves both tokens, so time and date cannot disagree across a minute or
        // day boundary.
        const LocalDateTime now = options.now ? *options.now : localDateTimeNow();
        // Date and time are substituted before PieceTemplate cuts the replacement, so they become
        // plain literal text.
        if (expanded.find(kTime) != std::string::npos) expanded = replaceEvery(expanded, kTime, currentTimeText(now));
        if (expanded.find(kDate) != std::string::npos) expanded = replaceEvery(expanded, kDate, currentDateText(now));
    }
    ReplaceOutcome result;
    std::string& out = result.text;
    size_t copied = 0;
    size_t number = 0;
    if (options.regex) {
        const RegexDialect regex(find);
        // An expression that does not compile gives back the unchanged text with a count of 0.
        if (!regex.valid()) {
            result.text.assign(text);
            result.counts.push_back(0);
            return result;
        }
        const PieceTemplate piece(expanded, options.variables);
        out.reserve(text.size());
        // Returning true from the callback asks for the next match; `copied` marks how far the
        // source has been copied into `out`.
        result.scan = regex.forEachMatch(text, guard, [&](const RegexSpan& span) {
            out.append(text.substr(copied, span.offset - copied));
            // The pre-increment numbers matches from 1, in text order.
            piece.append(out, text.substr(span.offset, span.length), ++number);
            copied = span.end();
            return true;
        });
        if (!result.scan.finished()) {
            // Never half a replacement: the text stays as it was.
            if (result.scan.end == ScanEnd::TooComplex)
                result.stopMessage = tooComplexMessage(text, result.scan.offset);
            result.text.assign(text);
            // The count still reports the matches seen before the stop, even though none of them
            // was applied.
            result.counts.push_back(number);
            return result;
        }
    } else {
        if (options.variables) {
            // In plain mode %原文% becomes the find text and %计数% becomes "0", so the same string
            // replaces every occurrence.
            expanded = replaceEvery(expanded, kOriginal, find);
            expanded = replaceEvery(expanded, kCount, "0");
        }
        forEachOccurrence(text, find, options.matchCase, [&](size_t at, size_t length) {
            // Space is reserved only once the first occurrence shows up.
            if (out.empty()) out.reserve(text.size());
            out.append(text.substr(copied, at - copied));
            out += expanded;
            copied = at + length;
            ++number;
        });
    }
    // Copies the rest after the last hit; with no hits this is the whole text.
    out.append(text.substr(copied));
    result.counts.push_back(number);
    return result;
}

std::string ReplaceEngine::fillReplace(std::string_view text, std::string_view find, std::string_view replacement,
                                       bool matchCase, bool regex) {
    ScanGuard guard(text.size());
    return fillReplace(text, find, replacement, matchCase, regex, guard).text;
}

ReplaceOutcome ReplaceEngine::fillReplace(std::string_view text, std::string_view find, std::string_view replacement,
                                          bool matchCase, bool regex, ScanGuard& guard) {
    // Pieces are worked out once per call. With "甲乙", the first, second and third hits get 甲, 乙, 甲
    // because the index is k mod 2.
    const std::vector<std::string_view> pieces = characters(replacement);
    ReplaceOutcome result;
    std::string& out = result.text;
    size_t copied = 0, k = 0;
    auto place = [&](size_t at, size_t length) {
        out.append(text.substr(copied, at - copied));
        // With an empty replacement nothing is written, so each hit is deleted, while k still
        // counts it.
        if (!pieces.empty()) out.append(pieces[k % pieces.size()]);
        ++k;
        copied = at + length;
    };
    if (regex) {
        // Unlike replaceAll, the expression's case here follows matchCase.
        result.scan = RegexDialect(find, matchCase ? RegexDialect::Case::Sensitive : RegexDialect::Case::Insensitive)
                          .forEachMatch(text, guard, [&](const RegexSpan& span) {
                              place(span.offset, span.length);
                              return true;
                          });
        if (!result.scan.finished()) {
            if (result.scan.end == ScanEnd::TooComplex)
                result.stopMessage = tooComplexMessage(text, result.scan.offset);
            // As in replaceAll, a stopped scan returns the source unchanged, with k giving the
            // hits counted before the stop.
            result.text.assign(text);
            result.counts.push_back(k);
            return result;
        }
    } else {
        forEachOccurrence(text, find, matchCase, place);
    }
    out.append(text.substr(copied));
    result.counts.push_back(k);
    return result;
}

size_t ReplaceEngine::countMatches(std::string_view text, std::string_view expression) {
    size_t count = 0;
    // This call passes no guard, using forEachMatch's guardless overload.
    RegexDialect(expression).forEachMatch(text, [&](const RegexSpan&) {
        ++count;
        return true;
    });
    return count;
}

std::string ReplaceEngine::replaceList(std::string_view text, const std::vector<std::string>& findLines,
                                       const std::vector<std::string>& replacementLines,
                                       const ReplaceOptions& options) {
    ScanGuard guard(text.size());
    return replaceList(text, findLines, replacementLines, options, guard).text;
}

ReplaceOutcome ReplaceEngine::replaceList(std::string_view text, const std::vector<std::string>& findLines,
                                          const std::vector<std::string>& replacementLines,
                                          const ReplaceOptions& options, ScanGuard& guard) {
    ReplaceOutcome result;
    result.text.assign(text);
    // The copy turns fill mode off, so list lines always get ordinary replacement.
    ReplaceOptions lineOptions = options;
    lineOptions.fill = false;
    // The time is fixed once, so every line's %当前时间% and %当前日期% show the same instant.
    if (!lineOptions.now) lineOptions.now = localDateTimeNow();
    for (size_t i = 0; i < findLines.size(); ++i) {
        // Empty find lines are skipped without adding a count entry, so counts has one entry per
        // non-empty line.
        if (findLines[i].empty()) continue;
        const std::string empty;
        // With three find lines and two replacement lines, the third line uses the second
        // replacement; with no replacement lines every find is deleted.
        const std::string& by = replacementLines.empty()      ? empty
                                : i < replacementLines.size() ? replacementLines[i]
                                                              : replacementLines.back();
        // Each line is a whole scan of its own.
        guard.renew();
        ReplaceOutcome line = replaceAll(result.text, findLines[i], by, lineOptions, guard);
        result.counts.push_back(line.counts.empty() ? 0 : line.counts.front());
        // A stop on any line throws away the lines already applied as well and returns the text as
        // passed in; counts keeps the entries gathered so far, including this line's.
        if (!line.finished()) {
            result.text.assign(text);
            result.scan = line.scan;
            result.stopMessage = std::move(line.stopMessage);
            return result;
        }
        result.text = std::move(line.text);
    }
    return result;
}

std::string_view replaceTableSeparator() {
    return "\r\n\\\\\\\\\\\\1-2/////\r\n";
}

std::string formatReplaceTable(const ReplaceTable& table) {
    return table.findList + std::string(replaceTableSeparator()) + table.replacementList;
}

ParsedReplaceTable parseReplaceTable(std::string_view text) {
    ParsedReplaceTable table;
    // Only the first separator counts; a second one stays inside the replacement list.
    const size_t at = text.find(replaceTableSeparator());
    if (at == std::string_view::npos) {
        table.findList.assign(text);
        return table;
    }
    table.findList.assign(text.substr(0, at));
    // The separator's own CR LF pairs are removed with it, so neither list gains a trailing or
    // leading empty line.
    table.replacementList.assign(text.substr(at + replaceTableSeparator().size()));
    table.separated = true;
    return table;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Without this check, splitting the empty text would give a single empty line.
    if (text.empty()) return lines;
    for (std::string_view line : linebreaks::split(text)) lines.emplace_back(line);
    return lines;
}

}  // namespace qm
