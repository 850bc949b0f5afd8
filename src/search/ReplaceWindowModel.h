#pragma once
// The replace window "替换" without its widgets: page "single" (find,
// replacement, one by one, fill, replace-all as one step), page "list"
// (line pairs, variables, swap), the common replacement tables and the two
// histories. Texts are UTF-8; Habit.ini and the table files are Ansi.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/ReplaceEngine.h"
#include "search/ReplaceTableFolder.h"
#include "search/SearchWindowModel.h"

namespace qm {

class IniFile;
class UserPrompt;

// The editor as the replace window changes it.
class ReplaceTarget : public SearchTarget {
public:
    virtual bool hasSelection() = 0;
    virtual void replaceSelectionUtf8(std::string_view utf8) = 0;
    // The whole text at once, recorded as one time-tree step.
    virtual void setWholeTextUtf8(std::string_view utf8) = 0;
};

class ReplaceWindowModel {
public:
    static constexpr int kHistorySize = 10;
    static constexpr size_t kQuestionAbove = 500;

    ReplaceWindowModel(ReplaceTarget& target, const IniFile& habits, UserPrompt& prompt,
                       std::filesystem::path tablesFolder);

    // Opening: "把" from the selection, the find position at 1.
    void open();

    // ---- page "single"
    std::string find, replacement;
    bool matchCase = false;
    bool regex = false;
    bool oneByOne() const { return oneByOne_; }
    void setOneByOne(bool on) { oneByOne_ = on && !fill_; }
    bool fill() const { return fill_; }
    // Checking "填充" clears "逐个".
    void setFill(bool on);
    // "替换" while "逐个" is checked, else "全部替换".
    std::string startCaption() const { return oneByOne_ ? "替换" : "全部替换"; }
    bool searchEnabled() const { return oneByOne_; }
    // "搜索": find next as the search window does, then both histories.
    bool search();
    // "开始替换"; true when the document changed.
    bool start();

    // A replace-all of either page in three steps, so that its scan can run
    // on another thread: what to do on the text as it is now; the scan of
    // that snapshot; and the end, back here: a scan that stopped is
    // reported and changes nothing, the question above 500 matches is
    // asked, and the new text is set only when the document is still the
    // snapshot (an edit made meanwhile is never overwritten).
    struct Job {
        bool list = false;
        std::shared_ptr<const std::string> text;
        std::string find, replacement;                         // page "single"
        std::vector<std::string> findLines, replacementLines;  // page "list"
        ReplaceOptions options;
    };
    // Nothing when there is no scan to run ("把" empty; "逐个" is done at once).
    std::optional<Job> beginStart();
    std::optional<Job> beginStartList();
    static ReplaceOutcome runJob(const Job& job, ScanGuard& guard);
    bool finishJob(const Job& job, const ReplaceOutcome& outcome);
    // What the window shows after the last replace-all that changed nothing
    // though asked to: stopped, cancelled or refused; empty otherwise.
    const std::string& notice() const { return notice_; }

    // ---- page "list"
    std::string findList, replacementList;  // lines joined by CR LF
    bool listMatchCase = false;
    bool listRegex = false;
    bool listVariables = false;
    void swapLists() { std::swap(findList, replacementList); }
    bool startList();

    // ---- "常用替换表"
    std::string tableName;
    // "[新建......]", "[保存当前]", "[删除当前]", then every *.txt of the folder (made if missing).
    std::vector<std::string> tableEntries();
    // Choosing an entry of the list: an action or a table to load.
    void chooseTable(std::string_view entry);

    // ---- histories ("替换历史_把", "替换历史_替换为"), newest first
    std::vector<std::string> findHistory() const;
    std::vector<std::string> replacementHistory() const;

    const std::filesystem::path& tablesFolder() const { return tables_.folder(); }

private:
    void pushHistories();

    ReplaceTarget& target_;
    const IniFile& habits_;
    UserPrompt& prompt_;
    ReplaceTableFolder tables_;
    bool oneByOne_ = false;
    bool fill_ = false;
    std::string notice_;
};

}  // namespace qm
