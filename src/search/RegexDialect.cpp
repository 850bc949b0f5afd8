#include "search/RegexDialect.h"

#include <boost/regex.hpp>

#include <string>

#include "search/AnsiFind.h"

namespace qm {
namespace {

// A double-byte character is two bytes to the engine. When its second byte
// is one of the engine's metacharacters ("乗" is 81 5C, a backslash) it gets
// a backslash of its own, so that the character the user typed stays a
// literal instead of escaping or opening what follows.
std::string protectSecondBytes(std::string_view pattern) {
    constexpr std::string_view kMeta = "[\\]^{|}";
    std::string out;
    out.reserve(pattern.size() + 8);
    for (size_t i = 0; i < pattern.size(); ++i) {
        out.push_back(pattern[i]);
        if (static_cast<unsigned char>(pattern[i]) < 0x80 || i + 1 >= pattern.size()) continue;
        ++i;
        if (kMeta.find(pattern[i]) != std::string_view::npos) out.push_back('\\');
        out.push_back(pattern[i]);
    }
    return out;
}

}  // namespace

struct RegexDialect::Compiled {
    boost::regex expression;
};

RegexDialect::RegexDialect(std::string_view pattern, Case letterCase) {
    boost::regex::flag_type flags = boost::regex::perl;
    if (letterCase == Case::Insensitive) flags |= boost::regex::icase;
    try {
        const std::string bytes = protectSecondBytes(pattern);
        compiled_ = std::make_unique<Compiled>(Compiled{boost::regex(bytes.begin(), bytes.end(), flags)});
    } catch (const std::exception&) {
        // Not an expression: it matches nothing, and nobody is told.
        compiled_.reset();
    }
}

RegexDialect::~RegexDialect() = default;
RegexDialect::RegexDialect(RegexDialect&&) noexcept = default;
RegexDialect& RegexDialect::operator=(RegexDialect&&) noexcept = default;

bool RegexDialect::valid() const { return compiled_ != nullptr; }

std::optional<RegexSpan> RegexDialect::searchAt(std::string_view text, size_t from, size_t boundary,
                                                bool notEmptyAtStart, std::vector<RegexSpan>* groups) const {
    if (!compiled_ || from > text.size()) return std::nullopt;
    if (text.data() == nullptr) text = std::string_view("", 0);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    size_t at = boundaryAtOrAfter(text, from, boundary);
    bool notEmpty = notEmptyAtStart;
    boost::match_results<const char*> found;
    for (;;) {
        boost::match_flag_type flags = boost::match_default;
        if (at > 0) flags |= boost::match_prev_avail;
        if (notEmpty) flags |= boost::regex_constants::match_not_initial_null;
        try {
            if (!boost::regex_search(begin + at, end, found, compiled_->expression, flags, begin)) return std::nullopt;
        } catch (const std::exception&) {
            // The engine gave up (an expression too complex for this text): no further match.
            return std::nullopt;
        }
        const size_t hit = static_cast<size_t>(found[0].first - begin);
        const size_t next = boundaryAtOrAfter(text, hit, at);
        if (next == hit) break;
        // The engine matched from the second byte of a character; go on from the next character.
        at = next;
        notEmpty = false;
    }
    if (groups) {
        groups->clear();
        for (size_t i = 1; i < found.size(); ++i) {
            if (found[i].matched)
                groups->push_back({static_cast<size_t>(found[i].first - begin), static_cast<size_t>(found.length(i))});
            else
                groups->push_back({std::string_view::npos, 0});
        }
    }
    return RegexSpan{static_cast<size_t>(found[0].first - begin), static_cast<size_t>(found.length(0))};
}

std::optional<RegexSpan> RegexDialect::search(std::string_view text, size_t from, size_t boundary,
                                              std::vector<RegexSpan>* groups) const {
    return searchAt(text, from, boundary, false, groups);
}

std::vector<RegexSpan> RegexDialect::findAll(std::string_view text) const {
    std::vector<RegexSpan> matches;
    size_t from = 0;
    bool lastEmpty = false;
    while (auto match = searchAt(text, from, matches.empty() ? 0 : matches.back().offset, lastEmpty, nullptr)) {
        matches.push_back(*match);
        from = match->offset + match->length;
        lastEmpty = match->length == 0;
    }
    return matches;
}

}  // namespace qm
