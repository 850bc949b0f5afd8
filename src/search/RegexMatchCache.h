#pragma once
// The matches of one expression in one state of a text. Stepping through
// matches one "搜索" at a time would otherwise compile the expression and
// rescan the whole document on every step; here both happen once per
// change of the text or of the expression.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/RegexDialect.h"

namespace qm {

class RegexMatchCache {
public:
    // `revision` names the state of `text`: the caller changes it whenever
    // the text may have changed (the widget's change counter and length).
    const std::vector<RegexSpan>& matches(std::uint64_t revision, std::string_view text, std::string_view pattern,
                                          RegexDialect::Case letterCase = RegexDialect::Case::Insensitive);
    // How many scans have run (tests and benchmarks look at it).
    std::uint64_t scans() const { return scans_; }
    void release();

private:
    bool ready_ = false;
    std::uint64_t revision_ = 0;
    size_t length_ = 0;
    std::string pattern_;
    RegexDialect::Case case_ = RegexDialect::Case::Insensitive;
    std::vector<RegexSpan> matches_;
    std::uint64_t scans_ = 0;
};

}  // namespace qm
