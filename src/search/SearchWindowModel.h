#pragma once
// The search window "搜索文本" without its widgets: the pattern and its two
// options, find next with wrap-around through the shared find position,
// live search under the size rule, "搜索全部" and the history.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/SearchAll.h"

namespace qm {

class IniFile;

// What the window needs of the editor (EditorAccess in the program).
class SearchTarget {
public:
    virtual ~SearchTarget() = default;
    virtual std::string selectedTextUtf8() = 0;
    // EditorAccess::findNext (plain) or findNextRegex, selecting the match;
    // false on a miss (which resets the find position).
    virtual bool findNext(std::string_view patternUtf8, bool regex, bool ignoreCase) = 0;
    virtual void setFindPosition(std::int64_t position) = 0;
    virtual std::string_view textUtf8() = 0;
    virtual void select(std::int64_t start, std::int64_t end) = 0;
};

class SearchWindowModel {
public:
    static constexpr int kHistorySize = 10;

    // `largeFileThresholdKiB`: the setting "大尺寸文件标准" (KB), read when asked.
    SearchWindowModel(SearchTarget& target, const IniFile& habits, std::function<int()> largeFileThresholdKiB);

    // Opening: the pattern from the editor's selection, the find position at 1.
    void open();
    // Closing: the pattern goes into the history.
    void close();

    const std::string& pattern() const { return pattern_; }
    // A change of the pattern text: the find position goes back to 1 and,
    // on a document small enough, a find runs at once. True when it ran
    // (the view then gives the focus back to the pattern box).
    bool setPattern(std::string_view pattern);
    bool matchCase() const { return matchCase_; }
    void setMatchCase(bool on) { matchCase_ = on; }
    bool regex() const { return regex_; }
    void setRegex(bool on) { regex_ = on; }
    // The wizard button is usable in regex mode only.
    bool wizardEnabled() const { return regex_; }
    bool liveSearchAllowed();

    // "搜索": find next with selection, then the pattern goes into the history.
    bool search();
    // Find next with the window's options, no history.
    bool findNext();

    // "搜索全部". `keepGoing` lets the view show progress and stop.
    SearchResults searchAll(const std::function<bool(size_t hits)>& keepGoing = {});
    // The same in three steps, so that the scan can run on another thread:
    // the text as it is now (the find position goes to 1), the scan of that
    // snapshot, and the end (the find position at 1 again).
    struct SearchAllJob {
        std::shared_ptr<const std::string> text;
        SearchQuery query;
    };
    SearchAllJob beginSearchAll();
    static SearchResults runSearchAll(const SearchAllJob& job, ScanGuard& guard,
                                      const std::function<bool(size_t hits)>& keepGoing = {});
    void endSearchAll();
    // Selecting a row selects its match in the editor.
    void selectResult(const SearchResults& results, size_t row);

    // The history, newest first (UTF-8, line breaks restored, empty entries kept).
    std::vector<std::string> history() const;
    // The history menu's caption: the entry when shorter than 21 characters,
    // else its first 20 characters and "...".
    static std::string historyCaption(std::string_view entry);
    // Choosing history entry `index` (0-based) puts it into the pattern box.
    bool chooseHistory(size_t index);
    void pushHistory();

private:
    SearchTarget& target_;
    const IniFile& habits_;
    std::function<int()> threshold_;
    std::string pattern_;
    bool matchCase_ = false;
    bool regex_ = false;
};

}  // namespace qm
