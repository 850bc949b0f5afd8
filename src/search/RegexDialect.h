#pragma once
// The one regular-expression dialect of the program: Perl syntax (PCRE2)
// applied to the editor's UTF-8 text one character at a time, so "." is a
// whole Chinese character and [\u4e00-\u9fa5] means what it says.
//
// Fixed options: "^" and "$" match at every line start and end (CR LF, CR
// and LF all end lines), "." also matches line breaks, \w \d \s and case
// folding follow Unicode, and \uHHHH names a character. An expression that
// does not compile matches nothing, and nobody is told.
//
// Matches start and end on character boundaries only: a byte sequence that
// is not UTF-8 is never part of a match. Offsets are bytes of the text.
//
// The engine runs under a match limit per attempt, and every scan of a
// whole text under one ScanGuard: an expression that backtracks without end
// stops the scan there, and the scan says so (ScanOutcome). The JIT's stack
// grows on demand up to 64 MiB, so that long runs of a repeated group in an
// ordinary text do not stop a scan. \C (one byte of a character) is refused:
// it would cut characters in two. One object is used by one thread at a time.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "search/ScanGuard.h"

namespace qm {

// Byte offset (0-based) and length in the text searched.
struct RegexSpan {
    size_t offset = 0;
    size_t length = 0;
    size_t end() const { return offset + length; }
    bool operator==(const RegexSpan&) const = default;
};

class RegexDialect {
public:
    enum class Case { Insensitive, Sensitive };

    // Compiles once (with the JIT when the machine has it); the object can
    // then search any number of texts. `pattern` is UTF-8.
    explicit RegexDialect(std::string_view pattern, Case letterCase = Case::Insensitive);
    ~RegexDialect();
    RegexDialect(RegexDialect&&) noexcept;
    RegexDialect& operator=(RegexDialect&&) noexcept;

    bool valid() const;

    // The first match starting at or after byte `from` (a character
    // boundary); the text before `from` is still seen by "^", "\b" and
    // look-behinds. When `groups` is given it receives the capture groups
    // 1..n (an unmatched group has offset npos).
    std::optional<RegexSpan> search(std::string_view text, size_t from = 0,
                                    std::vector<RegexSpan>* groups = nullptr) const;

    // A match that starts exactly at byte `at`, or nothing.
    std::optional<RegexSpan> matchAt(std::string_view text, size_t at) const;

    // Every match, left to right, not overlapping, as Perl's //g finds them:
    // after an empty match the next one may not be empty at the same place,
    // so each empty match is reported once and the scan moves on. A scan
    // that stops early returns the matches before the stop; `outcome` says
    // whether it did.
    std::vector<RegexSpan> findAll(std::string_view text, ScanOutcome* outcome = nullptr) const;

    // The same walk without collecting: `visit` gets each match (and its
    // groups when `withGroups`); returning false stops the walk, which still
    // counts as finished. Without a guard the scan gets one of its own.
    using Visit = std::function<bool(const RegexSpan&)>;
    using GroupVisit = std::function<bool(const RegexSpan&, const std::vector<RegexSpan>&)>;
    ScanOutcome forEachMatch(std::string_view text, const Visit& visit) const;
    ScanOutcome forEachMatch(std::string_view text, ScanGuard& guard, const Visit& visit) const;
    ScanOutcome forEachMatch(std::string_view text, bool withGroups, const GroupVisit& visit) const;
    ScanOutcome forEachMatch(std::string_view text, ScanGuard& guard, bool withGroups, const GroupVisit& visit) const;

    // The compiled expression and its match context (inside the .cpp only).
    struct Compiled;

private:
    std::unique_ptr<Compiled> compiled_;
};

// Lengths of UTF-8 text counted by lead bytes, as the widget counts: in
// characters, and in UTF-16 code units (a four-byte sequence counts two).
size_t utf8CharCount(std::string_view utf8);
size_t utf16Length(std::string_view utf8);

}  // namespace qm
