/*
 * Finds every occurrence of a plain string or an expression in a UTF-8 text and builds the result
 * rows from them. searchAll walks the text once and gives each hit its line through a LineCounter
 * that only moves forward for ascending positions. Every 4096 hits it reports progress to the
 * ScanGuard, checks for cancellation and asks keepGoing. Expressions go to RegexDialect under the
 * guard, and plain patterns use a memchr scan with ASCII-only case folding. SearchResults keeps
 * the text snapshot beside the hits, so cell, columnText and counterText build row texts only when
 * asked.
 */
#include "search/SearchAll.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "search/RegexDialect.h"

namespace qm {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperAsciiCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// OR-ing 0x20 maps ASCII capitals onto lowercase, and no byte at or above 0x80 lands in the 'a' to
// 'z' range. The text is copied and folded only when the needle has something to fold.
bool hasAsciiLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
}

constexpr size_t kAskEvery = 4096;

}  // namespace

std::int64_t LineCounter::lineOf(size_t position) {
    position = std::min(position, text_.size());
    // A position before the last one asked restarts the count from the top, so descending queries
    // rescan each time.
    if (position < at_) {
        at_ = 0;
        line_ = 0;
    }
    const char* const base = text_.data();
    // LF ends a line; so does a CR that no LF follows (looking past the
    // range, since a position between CR and LF is still on the CR's line).
    line_ += std::count(base + at_, base + position, '\n');
    for (const char* cr = static_cast<const char*>(std::memchr(base + at_, '\r', position - at_)); cr;) {
        const size_t i = static_cast<size_t>(cr - base);
        if (i + 1 >= text_.size() || base[i + 1] != '\n') ++line_;
        // A CR at the range's last byte ends the walk, since the next memchr range would be empty
        // or underflow.
        if (i + 1 >= position) break;
        cr = static_cast<const char*>(std::memchr(base + i + 1, '\r', position - i - 1));
    }
    at_ = position;
    return line_;
}

std::vector<SearchHit> searchAll(std::string_view text, const SearchQuery& query,
                                 const std::function<bool(size_t)>& keepGoing, ScanGuard* guard, ScanOutcome* outcome) {
    std::vector<SearchHit> hits;
    ScanOutcome stopped;
    // The outcome is reset to Finished first, so the empty-pattern return reports a finished scan.
    if (outcome) *outcome = stopped;
    if (query.pattern.empty()) return hits;
    std::optional<ScanGuard> ownGuard;
    // Without a caller's guard, a time budget sized to the text is made here and lives until the
    // function returns.
    if (!guard) guard = &ownGuard.emplace(text.size());
    LineCounter lines(text);
    auto add = [&](size_t start, size_t stop) {
        hits.push_back({start, stop, lines.lineOf(start)});
        // Only every 4096th hit checks, for example the hits numbered 4096 and 8192. A false
        // keepGoing stops the search but leaves the outcome Finished.
        if (hits.size() % kAskEvery != 0) return true;
        guard->reached(start);
        if (guard->cancelled()) {
            stopped = {ScanEnd::Cancelled, stop};
            return false;
        }
        return !keepGoing || keepGoing(hits.size());
    };
    if (query.regex) {
        const ScanOutcome scanned = RegexDialect(query.pattern).forEachMatch(text, *guard, [&](const RegexSpan& span) {
            return add(span.offset, span.end());
        });
        // A cancel seen in add wins. Otherwise the engine's own outcome and offset stand.
        if (stopped.finished()) stopped = scanned;
        if (outcome) *outcome = stopped;
        return hits;
    }
    std::string upperText;
    std::string_view haystack = text;
    std::string upperNeedle;
    std::string_view needle = query.pattern;
    // Uppercasing ASCII keeps every byte's length, so offsets in the folded copy are offsets in
    // the text.
    if (!query.matchCase && hasAsciiLetter(needle)) {
        upperText = upperAsciiCopy(text);
        upperNeedle = upperAsciiCopy(needle);
        haystack = upperText;
        needle = upperNeedle;
    }
    // Candidates come from memchr on the needle's last byte: in Chinese UTF-8
    // the lead bytes (E4-E9) are everywhere, the last byte of a character
    // much less so; memmem would set up its tables again for every hit.
    const size_t last = needle.size() - 1;
    const char* const base = haystack.data();
    const char* const end = base + haystack.size();
    // The needle is non-empty here. A text shorter than the needle never enters the loop.
    const char* at = base + last;
    while (at < end) {
        const char* tail = static_cast<const char*>(std::memchr(at, needle[last], static_cast<size_t>(end - at)));
        if (!tail) break;
        const char* start = tail - last;
        // A needle that starts with a stray continuation byte must not match inside a character.
        if (std::memcmp(start, needle.data(), last) != 0 || isContinuation(*start)) {
            at = tail + 1;
            continue;
        }
        const size_t hit = static_cast<size_t>(start - base);
        if (!add(hit, hit + needle.size())) break;
        // The next search starts past the hit, so hits never overlap. "aa" in "aaaa" gives hits 0
        // and 2.
        at = tail + 1 + last;
    }
    guard->reached(text.size());
    if (outcome) *outcome = stopped;
    return hits;
}

std::string searchContext(std::string_view text, size_t start, size_t end) {
    const std::int64_t size = static_cast<std::int64_t>(text.size());
    // Example: start 100 and end 103 give 84 to 125. Each bound then moves at most 4 bytes off
    // continuation bytes, outward on both sides.
    std::int64_t from = static_cast<std::int64_t>(start) - 16;
    std::int64_t to = static_cast<std::int64_t>(end) + 22;
    for (int i = 0; i < 4 && from > 0 && from < size && isContinuation(text[static_cast<size_t>(from)]); ++i) --from;
    for (int i = 0; i < 4 && to > 0 && to < size && isContinuation(text[static_cast<size_t>(to)]); ++i) ++to;
    from = std::clamp<std::int64_t>(from, 0, size);
    to = std::clamp<std::int64_t>(to, from, size);
    std::string out;
    out.reserve(static_cast<size_t>(to - from));
    // Every line break (CR LF, LF or a lone CR) shows as one space: the
    // context is one row of the result list, and a cell shows only its
    // first line.
    for (std::int64_t i = from; i < to; ++i) {
        const char c = text[static_cast<size_t>(i)];
        // CR LF collapses to one space only when both bytes lie inside the window.
        if (c == '\r' && i + 1 < to && text[static_cast<size_t>(i + 1)] == '\n') {
            out.push_back(' ');
            ++i;
        } else {
            out.push_back(c == '\r' || c == '\n' ? ' ' : c);
        }
    }
    return out;
}

std::string SearchResults::cell(size_t row, Column column) const {
    const SearchHit& h = hits_[row];
    // Without a text, the line, start and end cells still come from the hit, and the text-based
    // cells come out empty.
    const std::string_view text = text_ ? std::string_view(*text_) : std::string_view();
    switch (column) {
        case LineColumn:
            return std::to_string(h.line);
        case ContextColumn:
            return searchContext(text, h.start, h.end);
        case MatchColumn:
            // The start is clamped to the text size so substr never throws, and substr trims a
            // count that runs past the end.
            return std::string(text.substr(std::min(h.start, text.size()), h.end - h.start));
        case StartColumn:
            return std::to_string(h.start);
        case EndColumn:
            return std::to_string(h.end);
        default:
            return {};
    }
}

std::string SearchResults::columnText(Column column) const {
    std::string out;
    for (size_t row = 0; row < hits_.size(); ++row) {
        if (row > 0) out += "\r\n";
        const std::string value = cell(row, column);
        out += value.empty() ? std::string("\t") : value;
    }
    return out;
}

std::string SearchResults::positionText(size_t row) const {
    return std::to_string(hits_[row].start) + "," + std::to_string(hits_[row].end);
}

std::string SearchResults::counterText() const {
    // A stopped scan names its reason and the number of hits kept, and a too-complex one also
    // gives the line where it stopped.
    switch (outcome_.end) {
        case ScanEnd::Finished:
            break;
        case ScanEnd::TooComplex:
            return tooComplexMessage(text_ ? std::string_view(*text_) : std::string_view(), outcome_.offset) +
                   "，只列出此前的 " + std::to_string(hits_.size()) + " 个结果";
        case ScanEnd::Cancelled:
            return "搜索已取消，只列出此前的 " + std::to_string(hits_.size()) + " 个结果";
    }
    return resultCounter(hits_.size());
}

std::string resultCounter(size_t count) {
    return "共找到 " + std::to_string(count) + " 个结果";
}

}  // namespace qm
