#pragma once
// "搜索全部" without the window: every hit of a plain text or an expression
// in one pass over the editor's UTF-8 text, with the widget's line numbers,
// and the row texts of the result list computed only for the rows shown.
//
// The plain find works on the UTF-8 text directly, ignoring the case of
// ASCII letters only when asked (no other letter folds), and takes hits
// left to right without overlap, as stepping with EditorAccess::findNext
// does; an empty pattern lists nothing (stepping would report it at the
// top for ever).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/ScanGuard.h"

namespace qm {

struct SearchHit {
    size_t start = 0;  // editor positions (UTF-8 bytes of the text)
    size_t end = 0;
    std::int64_t line = 0;  // the widget's 0-based line of start
    bool operator==(const SearchHit&) const = default;
};

struct SearchQuery {
    std::string pattern;  // UTF-8
    bool regex = false;
    bool matchCase = false;  // plain mode only: expressions always ignore case
};

// Line numbers as the widget counts them: CR LF, LF and CR each end a line.
// Asked for ascending positions it walks the text once.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    std::int64_t lineOf(size_t position);

private:
    std::string_view text_;
    size_t at_ = 0;
    std::int64_t line_ = 0;
};

// Every hit; `keepGoing` is asked now and then (every 4096 hits) and a
// false answer stops the search with what it has. Under `guard` (else a
// guard of its own) an expression's scan may stop early; `outcome` says so.
std::vector<SearchHit> searchAll(std::string_view text, const SearchQuery& query,
                                 const std::function<bool(size_t hits)>& keepGoing = {}, ScanGuard* guard = nullptr,
                                 ScanOutcome* outcome = nullptr);

// "前后文": the text from start - 16 to end + 22, widened to whole
// characters and clipped to the text, with each CR LF shown as one space.
std::string searchContext(std::string_view text, size_t start, size_t end);

// The rows of one "搜索全部", on a snapshot of the text it ran on.
class SearchResults {
public:
    enum Column { LineColumn, ContextColumn, MatchColumn, StartColumn, EndColumn, ColumnCount };

    SearchResults() = default;
    SearchResults(std::shared_ptr<const std::string> text, std::vector<SearchHit> hits, ScanOutcome outcome = {})
        : text_(std::move(text)), hits_(std::move(hits)), outcome_(outcome) {}

    size_t size() const { return hits_.size(); }
    const SearchHit& hit(size_t row) const { return hits_[row]; }
    // A cell as the list shows it (UTF-8).
    std::string cell(size_t row, Column column) const;
    // A whole column for the clipboard: rows joined by CR LF, an empty cell as one TAB.
    std::string columnText(Column column) const;
    // "复制 位置": start + "," + end.
    std::string positionText(size_t row) const;

    // Whether the search went through the whole text.
    const ScanOutcome& outcome() const { return outcome_; }
    // The counter line: "共找到 " + count + " 个结果" for a whole search;
    // for one that stopped, where and why, and that the rows are only those before.
    std::string counterText() const;

private:
    std::shared_ptr<const std::string> text_;
    std::vector<SearchHit> hits_;
    ScanOutcome outcome_;
};

// "共找到 " + count + " 个结果".
std::string resultCounter(size_t count);

}  // namespace qm
