#pragma once
// Replace-all on the editor's UTF-8 text: plain or regular-expression finds,
// the replace variables, the fill mode and list replacement. The result is
// built in one pass over the matches collected first, so the cost is linear
// in the text and the number of matches; no text goes through GBK, so a
// character GBK lacks survives a replace-all.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/ScanGuard.h"

namespace qm {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// The machine's local time now.
LocalDateTime localDateTimeNow();

struct ReplaceOptions {
    bool regex = false;      // the find text is an expression (always compiled case-insensitively, except in fill mode)
    bool matchCase = false;  // plain finds: ASCII letters compared exactly when on
    bool variables = false;  // expand "%原文%", "%计数%", "%当前时间%", "%当前日期%"
    bool fill = false;       // FillReplace instead of ordinary replacement
    // The date and time the variables show; read once per call when unset.
    std::optional<LocalDateTime> now;
};

// "%当前时间%" and "%当前日期%" as the variables write them.
std::string currentTimeText(const LocalDateTime& t);
std::string currentDateText(const LocalDateTime& t);

// A replacement that may stop before the end of the text. A stopped one
// never hands out a partly replaced text: `text` is then the text as it was.
struct ReplaceOutcome {
    std::string text;
    // Matches (or occurrences) replaced by each replace-all run, in order:
    // one for a replace-all, one per non-empty find line for a list.
    std::vector<size_t> counts;
    ScanOutcome scan;
    // For a scan stopped as too complex: "表达式过于复杂，在第 N 行停止".
    std::string stopMessage;
    bool finished() const { return scan.finished(); }
};

class ReplaceEngine {
public:
    // Every occurrence (plain) or match (regex) of `find` in `text` replaced.
    // An empty plain find, or an expression that does not compile, replaces
    // nothing; an expression whose scan stops early replaces nothing either.
    static std::string replaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                                  const ReplaceOptions& options);
    // The same under `guard`, saying whether the scan went through.
    static ReplaceOutcome replaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                                     const ReplaceOptions& options, ScanGuard& guard);

    // The k-th occurrence gets the replacement's character ((k-1) mod n)+1
    // (whole characters); an empty replacement deletes every occurrence. With
    // an expression, each match in text order takes the next character, and
    // "区分大小写" decides the expression's case.
    static std::string fillReplace(std::string_view text, std::string_view find, std::string_view replacement,
                                   bool matchCase, bool regex);
    static ReplaceOutcome fillReplace(std::string_view text, std::string_view find, std::string_view replacement,
                                      bool matchCase, bool regex, ScanGuard& guard);

    // Matches of the expression (for the window's question above 500).
    static size_t countMatches(std::string_view text, std::string_view expression);

    // Page "list": each non-empty find line replaced by the replacement line
    // of the same number, or the last one when the list is shorter, or
    // nothing when it is empty; each line works on the previous result.
    static std::string replaceList(std::string_view text, const std::vector<std::string>& findLines,
                                   const std::vector<std::string>& replacementLines, const ReplaceOptions& options);
    // The same under `guard` (each line's scan gets the guard's budget
    // afresh); a line whose scan stops leaves the whole text as it was.
    static ReplaceOutcome replaceList(std::string_view text, const std::vector<std::string>& findLines,
                                      const std::vector<std::string>& replacementLines, const ReplaceOptions& options,
                                      ScanGuard& guard);
};

// ---- replace tables (UserData/常用替换表/<name>.txt, Ansi)
struct ReplaceTable {
    std::string findList;  // lines joined by CR LF
    std::string replacementList;
};
// CR LF, six backslashes, "1-2", five slashes, CR LF.
std::string_view replaceTableSeparator();
std::string formatReplaceTable(const ReplaceTable& table);
// A text without the separator is a find list alone (`separated` false):
// loading it must leave the replacement list the user typed alone.
struct ParsedReplaceTable : ReplaceTable {
    bool separated = false;
};
ParsedReplaceTable parseReplaceTable(std::string_view text);
// Lines split at CR LF, LF and a lone CR; the empty text has none.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace qm
