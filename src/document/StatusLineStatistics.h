#pragma once
// The bar's statistics line: characters, Ansi bytes and lines of the
// document and of the selection.

#include <cstdint>
#include <string>

namespace qm {

class EditorAccess;

struct StatusLineStatistics {
    std::int64_t characters = 0;      // UTF-8 sequences of the document
    std::int64_t selectionUtf16 = 0;  // the selection's UTF-16 code units
    std::int64_t ansiBytes = 0;       // the document's length as Ansi text
    std::int64_t selectionAnsiBytes = 0;
    std::int64_t lines = 0;
    std::int64_t selectionLines = 0;  // line breaks (CR LF, LF, CR) in the selection + 1
    bool operator==(const StatusLineStatistics&) const = default;

    // "字数(选中)：…(…) ， 字节数：…(…) ， 行数：…(…)" as program text.
    std::string line() const;
};

// Recomputes only when the document's UTF-8 length or the selection's Ansi
// length changed since the last call; tells whether the numbers changed.
class StatusLineStatisticsTracker {
public:
    bool refresh(EditorAccess& editor);
    const StatusLineStatistics& current() const { return current_; }

private:
    StatusLineStatistics current_;
    std::int64_t lastUtf8Length_ = -1;
    std::int64_t lastSelectionBytes_ = -1;
};

}  // namespace qm
