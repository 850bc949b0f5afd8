/*
 * Keeps one list of matches and rescans only when the revision, text length, expression or letter
 * case differs from the last call; release() frees the list and forces the next call to scan.
 */
#include "search/RegexMatchCache.h"

namespace qm {

const std::vector<RegexSpan>& RegexMatchCache::matches(std::uint64_t revision, std::string_view text,
                                                       std::string_view pattern, RegexDialect::Case letterCase) {
    // A changed text length forces a rescan even when the revision number stayed the same.
    if (!ready_ || revision != revision_ || text.size() != length_ || pattern != pattern_ || letterCase != case_) {
        matches_ = RegexDialect(pattern, letterCase).findAll(text);
        ready_ = true;
        revision_ = revision;
        length_ = text.size();
        pattern_.assign(pattern);
        case_ = letterCase;
        ++scans_;
    }
    return matches_;
}

void RegexMatchCache::release() {
    ready_ = false;
    std::vector<RegexSpan>().swap(matches_);
    pattern_.clear();
}

}  // namespace qm
