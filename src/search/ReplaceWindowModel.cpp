/*
 * Keeps the replace window's state and applies it to a ReplaceTarget editor. open takes the find
 * text from the selection, and search steps to the next match. start and startList do the
 * replacing. A one-by-one replace without fill changes the current selection directly. Every other
 * replace becomes a Job: beginStart or beginStartList snapshots the editor text, runJob scans that
 * snapshot, and finishJob reports stops and asks about large regex match counts. finishJob writes
 * the result back only if the editor still holds the snapshot. Find and replacement texts go into
 * two histories in the habits store.
 */
#include "search/ReplaceWindowModel.h"

#include <algorithm>
#include <system_error>

#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/PathText.h"

namespace qm {
namespace {

const std::string& findSection() {
    return ansiLiteral("替换历史_把");
}
const std::string& replacementSection() {
    return ansiLiteral("替换历史_替换为");
}

// Find and replacement histories share this path and differ only in the section. Each stored Ansi
// entry is turned back into UTF-8 text.
std::vector<std::string> readHistory(const IniFile& habits, const std::string& section, int size) {
    std::vector<std::string> entries = HistoryList::read(habits, section, size);
    // Habit.ini is GBK; a text GBK cannot hold is kept in its reversible form.
    for (std::string& entry : entries) entry = textFromAnsiText(entry);
    return entries;
}

}  // namespace

ReplaceWindowModel::ReplaceWindowModel(ReplaceTarget& target, const IniFile& habits, UserPrompt& prompt,
                                       std::filesystem::path tablesFolder)
    : target_(target), habits_(habits), prompt_(prompt), tables_(std::move(tablesFolder), prompt) {}

void ReplaceWindowModel::open() {
    find = target_.selectedTextUtf8();
    target_.setFindPosition(1);
}

void ReplaceWindowModel::setFill(bool on) {
    fill_ = on;
    // setOneByOne refuses to turn one-by-one on while fill is set, and turning fill on clears it,
    // so these setters never leave both flags true.
    if (on) oneByOne_ = false;
}

bool ReplaceWindowModel::search() {
    bool found = false;
    // An empty expression reports a miss without searching. Expressions always pass ignoreCase
    // true, whatever matchCase says.
    if (regex)
        found = !find.empty() && target_.findNext(find, true, true);
    else if (find.empty())
        target_.select(0, 0), found = true;
    else
        found = target_.findNext(find, false, !matchCase);
    // Both histories are pushed whether or not anything was found.
    pushHistories();
    return found;
}

bool ReplaceWindowModel::start() {
    if (find.empty()) return false;
    // One-by-one replaces the selection as it stands with no scan, and reports a change only when
    // there was a selection.
    if (oneByOne_ && !fill_) {
        const bool changed = target_.hasSelection();
        if (changed) target_.replaceSelectionUtf8(replacement);
        pushHistories();
        return changed;
    }
    const std::optional<Job> job = beginStart();
    if (!job) return false;
    // The guard is sized on the snapshot, for example 5 MiB gives 3 + 5 = 8 seconds. It has no
    // cancel flag, and the scan runs here on the calling thread.
    ScanGuard guard(job->text->size());
    return finishJob(*job, runJob(*job, guard));
}

bool ReplaceWindowModel::startList() {
    const std::optional<Job> job = beginStartList();
    if (!job) return false;
    ScanGuard guard(job->text->size());
    return finishJob(*job, runJob(*job, guard));
}

std::optional<ReplaceWindowModel::Job> ReplaceWindowModel::beginStart() {
    // Mirrors start's early branches, so a caller driving the three steps separately gets no job
    // for an empty find or a plain one-by-one replace.
    if (find.empty() || (oneByOne_ && !fill_)) return std::nullopt;
    notice_.clear();
    Job job;
    // The snapshot is shared and immutable, so a scan on another thread can read it and finishJob
    // can compare the editor against it.
    job.text = std::make_shared<const std::string>(target_.textUtf8());
    job.find = find;
    job.replacement = replacement;
    job.options.regex = regex;
    job.options.matchCase = matchCase;
    if (fill_) {
        oneByOne_ = false;
        job.options.fill = true;
    }
    // The histories are pushed before the scan's outcome is known.
    pushHistories();
    return job;
}

std::optional<ReplaceWindowModel::Job> ReplaceWindowModel::beginStartList() {
    notice_.clear();
    Job job;
    job.list = true;
    job.findLines = splitLines(findList);
    job.replacementLines = splitLines(replacementList);
    job.options.regex = listRegex;
    job.options.matchCase = listMatchCase;
    job.options.variables = listVariables;
    // The time is read once, on this thread, and travels inside the job.
    job.options.now = localDateTimeNow();
    // No lines at all also counts as all empty, since all_of over an empty range is true. The
    // notice has already been cleared by then.
    if (std::all_of(job.findLines.begin(), job.findLines.end(), [](const std::string& l) { return l.empty(); }))
        return std::nullopt;
    job.text = std::make_shared<const std::string>(target_.textUtf8());
    return job;
}

// Reads only the job and the guard, which is what lets it run off the model's thread.
ReplaceOutcome ReplaceWindowModel::runJob(const Job& job, ScanGuard& guard) {
    if (job.list) return ReplaceEngine::replaceList(*job.text, job.findLines, job.replacementLines, job.options, guard);
    return ReplaceEngine::replaceAll(*job.text, job.find, job.replacement, job.options, guard);
}

bool ReplaceWindowModel::finishJob(const Job& job, const ReplaceOutcome& outcome) {
    static const std::string nothingReplaced = "没有替换任何内容。";
    // Only a finished scan goes on. A cancelled one sets the notice only, and a too-complex one
    // also shows a warning.
    switch (outcome.scan.end) {
        case ScanEnd::Finished:
            break;
        case ScanEnd::Cancelled:
            notice_ = "替换已取消，" + nothingReplaced;
            return false;
        case ScanEnd::TooComplex:
            // Never a partial replace-all: the user is told where it stopped.
            notice_ = outcome.stopMessage + "，" + nothingReplaced;
            prompt_.message(utf8ToAnsi(outcome.stopMessage + "\r\n" + nothingReplaced), ansiLiteral("替换"),
                            MessageIcon::Warning);
            return false;
    }
    // Any edit made during the scan drops the result rather than overwriting the edit.
    if (target_.textUtf8() != *job.text) {
        notice_ = "替换期间文本已改动，" + nothingReplaced;
        prompt_.message(utf8ToAnsi(notice_), ansiLiteral("替换"), MessageIcon::Warning);
        return false;
    }
    // Each count above 500 triggers its own question. For example, counts {12, 800} ask once, for
    // 800. A Cancel answer returns false and leaves the notice empty.
    if (job.options.regex && !job.options.fill) {
        for (const size_t count : outcome.counts) {
            if (count <= kQuestionAbove) continue;
            const std::string question = "找到 " + std::to_string(count) +
                                         " 个目标 ，替换时可能需要一些时间，请耐心等待\r\n如要中止操作，请选择取消";
            // Only "取消" (or closing the question) stops: Enter answers with
            // the default button, which goes on.
            if (prompt_.confirm(utf8ToAnsi(question), ConfirmLayout::OkCancel, ansiLiteral("提示")) ==
                ConfirmResult::Cancel)
                return false;
        }
    }
    // An unchanged result returns false with an empty notice and leaves the editor untouched.
    if (outcome.text == *job.text) return false;
    // The whole text is replaced in one call.
    target_.setWholeTextUtf8(outcome.text);
    return true;
}

std::vector<std::string> ReplaceWindowModel::tableEntries() {
    return tables_.entries();
}

void ReplaceWindowModel::chooseTable(std::string_view entry) {
    // The list fields and tableName are passed by reference for the table folder to fill or read.
    tables_.choose(entry, findList, replacementList, tableName);
}

std::vector<std::string> ReplaceWindowModel::findHistory() const {
    return readHistory(habits_, findSection(), kHistorySize);
}

std::vector<std::string> ReplaceWindowModel::replacementHistory() const {
    return readHistory(habits_, replacementSection(), kHistorySize);
}

void ReplaceWindowModel::pushHistories() {
    // Empty texts are never pushed, and each text is stored in its Ansi form.
    if (!find.empty()) HistoryList::push(habits_, findSection(), kHistorySize, textToAnsiText(find));
    if (!replacement.empty())
        HistoryList::push(habits_, replacementSection(), kHistorySize, textToAnsiText(replacement));
}

}  // namespace qm
