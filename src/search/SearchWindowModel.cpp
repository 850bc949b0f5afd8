#include "search/SearchWindowModel.h"

#include <memory>

#include "codec/TextCodec.h"
#include "search/RegexDialect.h"
#include "settings/HabitStore.h"
#include "settings/PathText.h"

namespace qm {
namespace {

// Habit.ini is Ansi, its section names too.
const std::string& historySection() {
    return ansiLiteral("搜索历史");
}

}  // namespace

SearchWindowModel::SearchWindowModel(SearchTarget& target, const IniFile& habits,
                                     std::function<int()> largeFileThresholdKiB)
    : target_(target), habits_(habits), threshold_(std::move(largeFileThresholdKiB)) {}

void SearchWindowModel::open() {
    pattern_ = target_.selectedTextUtf8();
    target_.setFindPosition(1);
}

void SearchWindowModel::close() {
    pushHistory();
}

bool SearchWindowModel::liveSearchAllowed() {
    // "大尺寸文件标准" is in KB, as everywhere else it is used; the text's
    // length is compared in the same unit.
    const double kib = static_cast<double>(target_.textUtf8().size()) / 1024.0;
    return kib < 0.3 * (threshold_ ? threshold_() : 0);
}

bool SearchWindowModel::setPattern(std::string_view pattern) {
    pattern_.assign(pattern);
    target_.setFindPosition(1);
    if (!liveSearchAllowed()) return false;
    findNext();
    return true;
}

bool SearchWindowModel::findNext() {
    if (regex_) {
        if (pattern_.empty()) return false;
        // Expressions always ignore case, whatever "区分大小写" says.
        return target_.findNext(pattern_, true, true);
    }
    if (pattern_.empty()) {
        // An empty plain pattern is found at the top: the caret goes there.
        target_.select(0, 0);
        return true;
    }
    return target_.findNext(pattern_, false, !matchCase_);
}

bool SearchWindowModel::search() {
    const bool found = findNext();
    pushHistory();
    return found;
}

SearchResults SearchWindowModel::searchAll(const std::function<bool(size_t)>& keepGoing) {
    const SearchAllJob job = beginSearchAll();
    ScanGuard guard(job.text->size());
    SearchResults results = runSearchAll(job, guard, keepGoing);
    endSearchAll();
    return results;
}

SearchWindowModel::SearchAllJob SearchWindowModel::beginSearchAll() {
    target_.setFindPosition(1);
    return {std::make_shared<const std::string>(target_.textUtf8()), {pattern_, regex_, matchCase_}};
}

SearchResults SearchWindowModel::runSearchAll(const SearchAllJob& job, ScanGuard& guard,
                                              const std::function<bool(size_t)>& keepGoing) {
    ScanOutcome outcome;
    std::vector<SearchHit> hits = qm::searchAll(*job.text, job.query, keepGoing, &guard, &outcome);
    return SearchResults(job.text, std::move(hits), outcome);
}

void SearchWindowModel::endSearchAll() {
    // Stepping to the end would have ended on a miss, which resets the position.
    target_.setFindPosition(1);
}

void SearchWindowModel::selectResult(const SearchResults& results, size_t row) {
    if (row >= results.size()) return;
    const SearchHit& hit = results.hit(row);
    target_.select(static_cast<std::int64_t>(hit.start), static_cast<std::int64_t>(hit.end));
}

std::vector<std::string> SearchWindowModel::history() const {
    std::vector<std::string> entries = HistoryList::read(habits_, historySection(), kHistorySize);
    // Habit.ini is GBK; a pattern GBK cannot hold is kept in its reversible form.
    for (std::string& entry : entries) entry = textFromAnsiText(entry);
    return entries;
}

std::string SearchWindowModel::historyCaption(std::string_view entry) {
    if (utf8CharCount(entry) < 21) return std::string(entry);
    size_t at = 0;
    for (int chars = 0; at < entry.size(); ++at) {
        if ((static_cast<unsigned char>(entry[at]) & 0xC0) != 0x80 && chars++ == 20) break;
    }
    return std::string(entry.substr(0, at)) + "...";
}

bool SearchWindowModel::chooseHistory(size_t index) {
    const std::vector<std::string> entries = history();
    if (index >= entries.size() || entries[index].empty()) return false;
    return setPattern(entries[index]);
}

void SearchWindowModel::pushHistory() {
    if (pattern_.empty()) return;
    HistoryList::push(habits_, historySection(), kHistorySize, textToAnsiText(pattern_));
}

}  // namespace qm
