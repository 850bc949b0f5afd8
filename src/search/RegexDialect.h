#pragma once
// The one regular-expression dialect of the program: Perl syntax with the
// semantics of Boost.Regex, applied to Ansi (GBK) bytes. "^" and "$" match
// at every line start and end, "." also matches line breaks, and an
// expression that does not compile simply matches nothing.
//
// A match never starts inside a double-byte character: a hit the engine
// reports there is dropped and the search goes on from the next character
// boundary, so the result is the leftmost match that starts on a boundary.
// In the pattern, a double-byte character stays a literal even when its
// second byte is one of the engine's metacharacters ("[\\]^{|}").

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

// Byte offset (0-based) and length in the text searched.
struct RegexSpan {
    size_t offset = 0;
    size_t length = 0;
    bool operator==(const RegexSpan&) const = default;
};

class RegexDialect {
public:
    enum class Case { Insensitive, Sensitive };

    // Compiles once; the object can then search any number of texts.
    explicit RegexDialect(std::string_view pattern, Case letterCase = Case::Insensitive);
    ~RegexDialect();
    RegexDialect(RegexDialect&&) noexcept;
    RegexDialect& operator=(RegexDialect&&) noexcept;

    bool valid() const;

    // The first match starting on a character boundary at or after `from`.
    // `boundary` is a character boundary at or before `from` from which the
    // walk starts (the end of the previous match when stepping). When
    // `groups` is given it receives the capture groups 1..n (an unmatched
    // group has offset npos).
    std::optional<RegexSpan> search(std::string_view text, size_t from, size_t boundary = 0,
                                    std::vector<RegexSpan>* groups = nullptr) const;

    // Every match, left to right, not overlapping. An empty match is followed
    // by a search that may not match empty at the same place.
    std::vector<RegexSpan> findAll(std::string_view text) const;

private:
    struct Compiled;
    std::optional<RegexSpan> searchAt(std::string_view text, size_t from, size_t boundary, bool notEmptyAtStart,
                                      std::vector<RegexSpan>* groups) const;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace qm
