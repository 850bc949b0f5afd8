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
    if (on) oneByOne_ = false;
}

bool ReplaceWindowModel::search() {
    bool found = false;
    if (regex)
        found = !find.empty() && target_.findNext(find, true, true);
    else if (find.empty())
        target_.select(0, 0), found = true;
    else
        found = target_.findNext(find, false, !matchCase);
    pushHistories();
    return found;
}

std::optional<std::string> ReplaceWindowModel::replaceAsked(std::string_view text, std::string_view findText,
                                                            std::string_view by, const ReplaceOptions& options) {
    if (options.regex && !options.fill) {
        const size_t count = ReplaceEngine::countMatches(text, findText);
        if (count > kQuestionAbove) {
            const std::string question = "找到 " + std::to_string(count) +
                                         " 个目标 ，替换时可能需要一些时间，请耐心等待\r\n如要中止操作，请选择取消";
            if (prompt_.confirm(utf8ToAnsi(question), ConfirmLayout::OkCancel, ansiLiteral("提示")) !=
                ConfirmResult::Ok)
                return std::nullopt;
        }
    }
    return ReplaceEngine::replaceAll(text, findText, by, options);
}

bool ReplaceWindowModel::start() {
    if (find.empty()) return false;
    bool changed = false;
    if (fill_) {
        oneByOne_ = false;
        const std::string text(target_.textUtf8());
        const std::string result = ReplaceEngine::fillReplace(text, find, replacement, matchCase, regex);
        if (result != text) {
            target_.setWholeTextUtf8(result);
            changed = true;
        }
    } else if (oneByOne_) {
        if (target_.hasSelection()) {
            target_.replaceSelectionUtf8(replacement);
            changed = true;
        }
    } else {
        const std::string text(target_.textUtf8());
        ReplaceOptions options;
        options.regex = regex;
        options.matchCase = matchCase;
        if (auto result = replaceAsked(text, find, replacement, options); result && *result != text) {
            target_.setWholeTextUtf8(*result);
            changed = true;
        }
    }
    pushHistories();
    return changed;
}

bool ReplaceWindowModel::startList() {
    const std::vector<std::string> finds = splitLines(findList);
    const std::vector<std::string> replacements = splitLines(replacementList);
    const std::string text(target_.textUtf8());
    std::string working = text;
    ReplaceOptions options;
    options.regex = listRegex;
    options.matchCase = listMatchCase;
    options.variables = listVariables;
    options.now = localDateTimeNow();
    for (size_t i = 0; i < finds.size(); ++i) {
        if (finds[i].empty()) continue;
        const std::string& by = replacements.empty()      ? std::string()
                                : i < replacements.size() ? replacements[i]
                                                          : replacements.back();
        auto result = replaceAsked(working, finds[i], by, options);
        if (!result) return false;  // cancelled: the document stays as it was
        working = std::move(*result);
    }
    if (working == text) return false;
    target_.setWholeTextUtf8(working);
    return true;
}

std::vector<std::string> ReplaceWindowModel::tableEntries() {
    return tables_.entries();
}

void ReplaceWindowModel::chooseTable(std::string_view entry) {
    tables_.choose(entry, findList, replacementList, tableName);
}

std::vector<std::string> ReplaceWindowModel::findHistory() const {
    return readHistory(habits_, findSection(), kHistorySize);
}

std::vector<std::string> ReplaceWindowModel::replacementHistory() const {
    return readHistory(habits_, replacementSection(), kHistorySize);
}

void ReplaceWindowModel::pushHistories() {
    if (!find.empty()) HistoryList::push(habits_, findSection(), kHistorySize, textToAnsiText(find));
    if (!replacement.empty())
        HistoryList::push(habits_, replacementSection(), kHistorySize, textToAnsiText(replacement));
}

}  // namespace qm
