/*
 * Builds the jump lists of the locate panel: each page has a regular expression, its matches
 * become entries of caption and byte offset in the UTF-8 text, and LocateModel uses them to select
 * text and to add and delete markers. The text can change after a scan, so each jump or deletion
 * first asks stillAt whether the listed caption is still at its offset, and sets a notice instead
 * when it is not. A scan may stop early under a ScanGuard; the notice then says how many entries
 * were listed.
 */
#include "search/LocateList.h"

#include "search/RegexDialect.h"
#include "search/RegexTools.h"

namespace qm {
namespace {

// A name of at least one character other than '>' is required, so an empty "<<:>" is not listed.
constexpr std::string_view kMarkerPattern = "<<:[^>]+>";
// Digits followed by '.', ':', ';' or the full-width colon or semicolon; "3.5" matches as "3." and
// is listed as 3.
constexpr std::string_view kNumberPattern = "([0-9])+(\\.|:|：|；|;)";
// The numeral may mix Chinese numerals and ASCII digits, as in "第十二章" or "第3节"; the whole match is
// the caption.
constexpr std::string_view kChapterPattern = "第(一|二|三|四|五|六|七|八|九|十|百|千|[0-9])+(章|节|卷|回)";
// "<<:" before the name, ">" after it.
constexpr std::int64_t kMarkerOpen = 3;
constexpr std::int64_t kMarkerFrame = 4;
// Its name is a single space, so it already matches kMarkerPattern and the space can be selected
// for typing the name.
constexpr std::string_view kNewMarker = "<<: >";

// The digits the match starts with, as a decimal integer: without leading
// zeros, and of any length (a long run of digits is not rounded).
std::string leadingNumber(std::string_view match) {
    std::size_t end = 0;
    while (end < match.size() && match[end] >= '0' && match[end] <= '9') ++end;
    // Example: "007." gives "7"; "0:" gives "0", because start stops one short of the last digit.
    std::size_t start = 0;
    while (start + 1 < end && match[start] == '0') ++start;
    return std::string(match.substr(start, end - start));
}

}  // namespace

std::string_view paragraphPattern() {
    // A lone "\n\s*\r" finds blank lines only in CR LF text. Starting at the
    // LF (or at a CR that no LF follows) and ending at the last line break
    // of the blank run gives the same positions there, and finds the blank
    // lines of LF and CR files too: one entry per run of blank lines.
    return "(?:\\n|\\r(?!\\n))\\s*[\\r\\n]";
}

// Only the Custom page uses `expression`; an empty custom expression makes refresh do nothing.
std::string LocateList::pattern() const {
    switch (page_) {
        case LocatePage::Markers:
            return std::string(kMarkerPattern);
        case LocatePage::Paragraphs:
            return std::string(paragraphPattern());
        case LocatePage::Numbers:
            return std::string(kNumberPattern);
        case LocatePage::Chapters:
            return std::string(kChapterPattern);
        case LocatePage::Custom:
            break;
    }
    return expression;
}

ScanOutcome LocateList::refresh(std::string_view textUtf8, ScanGuard* guard) {
    const std::string expr = pattern();
    // An empty pattern leaves the previous entries untouched and returns a default ScanOutcome.
    if (expr.empty()) return {};
    std::optional<ScanGuard> ownGuard;
    // Without a guard from the caller, one built from the text's byte length lives only for this
    // scan.
    if (!guard) guard = &ownGuard.emplace(textUtf8.size());
    ScanOutcome outcome;
    // The entries are replaced even when the scan stopped early, so the list holds the matches
    // found up to that point.
    entries_ = scan(page_, expr, textUtf8, *guard, outcome);
    return outcome;
}

std::vector<LocateEntry> LocateList::scan(LocatePage page, const std::string& pattern, std::string_view textUtf8,
                                          ScanGuard& guard, ScanOutcome& outcome) {
    std::vector<RegexFound> found = regexFindAll(textUtf8, pattern, &guard, &outcome);
    std::vector<LocateEntry> entries;
    // Paragraph 1 is the start of the text and has no match of its own, so match k becomes
    // paragraph k + 2: the first two matches give "段落:2" and "段落:3".
    if (page == LocatePage::Paragraphs) entries.push_back({"段落:1", 0});
    entries.reserve(entries.size() + found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        RegexFound& match = found[k];
        const auto position = static_cast<std::int64_t>(match.start);
        switch (page) {
            case LocatePage::Paragraphs:
                entries.push_back({"段落:" + std::to_string(k + 2), position});
                break;
            case LocatePage::Numbers:
                entries.push_back({leadingNumber(match.text), position});
                break;
            default:
                // Markers, chapters and custom matches keep their matched text, whose byte length
                // stillAt and jumpSelection rely on.
                entries.push_back({std::move(match.text), position});
        }
    }
    return entries;
}

bool LocateList::stillAt(std::string_view textUtf8, std::size_t index) const {
    if (index >= entries_.size()) return false;
    const LocateEntry& entry = entries_[index];
    // An offset past the end of a text that has since shrunk is rejected before any substring is
    // taken.
    if (entry.position < 0 || static_cast<std::size_t>(entry.position) > textUtf8.size()) return false;
    const auto at = static_cast<std::size_t>(entry.position);
    switch (page_) {
        case LocatePage::Paragraphs: {
            // "段落:1" is the start of the text, which is always there.
            if (index == 0) return true;
            // It only checks that a blank-line run still starts there, not that it is the same run
            // as before.
            return RegexDialect(paragraphPattern()).matchAt(textUtf8, at).has_value();
        }
        case LocatePage::Numbers: {
            const auto match = RegexDialect(kNumberPattern).matchAt(textUtf8, at);
            // The number must match too: with "12." listed, a text that now holds "13." at that
            // offset is stale.
            return match && leadingNumber(textUtf8.substr(at, match->length)) == entry.caption;
        }
        default:
            // The caption is the matched text itself.
            return textUtf8.substr(at, entry.caption.size()) == entry.caption;
    }
}

std::optional<LocateSelection> LocateList::jumpSelection(std::size_t index) const {
    if (index >= entries_.size()) return std::nullopt;
    const LocateEntry& entry = entries_[index];
    const auto length = static_cast<std::int64_t>(entry.caption.size());
    switch (page_) {
        case LocatePage::Markers:
            // Selects the name alone: for "<<:ab>" at 100 (length 6) the selection runs from 103
            // to 105, leaving out "<<:" and the closing '>'.
            return LocateSelection{entry.position + kMarkerOpen, entry.position + length - 1};
        case LocatePage::Paragraphs: {
            // The caret goes one byte past the start of the match, past the line break that opens
            // the blank run; the first paragraph uses offset 0.
            const std::int64_t caret = index == 0 ? 0 : entry.position + 1;
            return LocateSelection{caret, caret};
        }
        default:
            return LocateSelection{entry.position, entry.position + length};
    }
}

std::optional<LocateSelection> LocateList::markerExtent(std::size_t index) const {
    if (page_ != LocatePage::Markers || index >= entries_.size()) return std::nullopt;
    const LocateEntry& entry = entries_[index];
    // The whole marker with its delimiters, which deleteMarker removes.
    return LocateSelection{entry.position, entry.position + static_cast<std::int64_t>(entry.caption.size())};
}

std::string LocateList::totalCaption() const {
    return "总数:" + std::to_string(entries_.size());
}

LocateModel::LocateModel(LocateTarget& target)
    : target_(target),
      lists_{LocateList(LocatePage::Markers), LocateList(LocatePage::Paragraphs), LocateList(LocatePage::Numbers),
             LocateList(LocatePage::Chapters), LocateList(LocatePage::Custom)} {}

ScanOutcome LocateModel::refresh(LocatePage page) {
    const std::string_view text = target_.textUtf8();
    const ScanOutcome outcome = list(page).refresh(text);
    notice_ = refreshNotice(outcome, text, list(page).entries().size());
    return outcome;
}

std::string LocateModel::refreshNotice(const ScanOutcome& outcome, std::string_view textUtf8, std::size_t entries) {
    switch (outcome.end) {
        case ScanEnd::Finished:
            return {};
        case ScanEnd::TooComplex:
            // Tells the user that the list is partial, with the number of entries kept.
            return tooComplexMessage(textUtf8, outcome.offset) + "，只列出此前的 " + std::to_string(entries) + " 项";
        case ScanEnd::Cancelled:
            return "已取消，只列出此前的 " + std::to_string(entries) + " 项";
    }
    return {};
}

const std::string& LocateModel::staleNotice() {
    static const std::string notice = "文本已改动，这一项已不在列出时的位置，请先点“刷新”。";
    return notice;
}

bool LocateModel::jump(LocatePage page, std::size_t index) {
    const std::optional<LocateSelection> selection = list(page).jumpSelection(index);
    // An index out of range returns here and leaves the notice as it was; only a listed entry is
    // compared with the text.
    if (!selection) return false;
    if (!list(page).stillAt(target_.textUtf8(), index)) {
        notice_ = staleNotice();
        return false;
    }
    notice_.clear();
    target_.select(selection->anchor, selection->caret);
    return true;
}

void LocateModel::addMarker() {
    const std::int64_t start = target_.selectionStart();
    // start is read before the replacement, while the selection still begins there; the selection
    // then covers the space so that typing names the marker.
    target_.replaceSelectionUtf8(kNewMarker);
    // The marker is ASCII: its space is one byte and one character alike.
    target_.select(start + kMarkerOpen, start + kMarkerOpen + 1);
}

bool LocateModel::deleteMarker(long long index) {
    // Negative indices are rejected before the cast to size_t, which would make them huge.
    if (index < 0) return false;
    const std::optional<LocateSelection> marker =
        list(LocatePage::Markers).markerExtent(static_cast<std::size_t>(index));
    if (!marker) return false;
    // Deleting at a stale position would cut whatever lies there now.
    if (!list(LocatePage::Markers).stillAt(target_.textUtf8(), static_cast<std::size_t>(index))) {
        notice_ = staleNotice();
        return false;
    }
    notice_.clear();
    target_.select(marker->anchor, marker->caret);
    target_.replaceSelectionUtf8("");
    // The offsets of all later markers have moved, so the marker list is scanned again.
    refresh(LocatePage::Markers);
    return true;
}

void LocateModel::deleteAllMarkers() {
    LocateList& markers = list(LocatePage::Markers);
    if (markers.entries().empty()) return;
    // Deleting one listed marker after the other would rescan the text and
    // record a time-tree step per marker; the listed markers go in one pass.
    const std::string_view text = target_.textUtf8();
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    for (const LocateEntry& entry : markers.entries()) {
        const auto start = static_cast<std::size_t>(entry.position);
        // A list older than the text: only markers still where they were listed go.
        if (start < at || text.substr(start, entry.caption.size()) != entry.caption) continue;
        // Example: markers of 6 bytes at 2 and 10 keep bytes 0 to 2, 8 to 10 and 16 onward.
        result.append(text.substr(at, start - at));
        at = start + entry.caption.size();
    }
    result.append(text.substr(at));
    // Nothing before the first listed marker is removed, so its offset is still valid for the
    // caret.
    const std::int64_t caret = markers.entries().front().position;
    // Only a change replaces the text, so a list that is wholly stale edits nothing but is still
    // rescanned.
    if (result.size() != text.size()) {
        target_.setWholeTextUtf8(result);
        target_.select(caret, caret);
    }
    refresh(LocatePage::Markers);
}

const std::array<std::string, kLocatePageCount>& LocateModel::pageCaptions() {
    // One caption per page, in the order in which the constructor builds the lists.
    static const std::array<std::string, kLocatePageCount> captions = {"标记", "段落", "序号", "章节", "自定义"};
    return captions;
}

const std::array<std::string, kLocatePageCount>& LocateModel::helpButtonCaptions() {
    static const std::array<std::string, kLocatePageCount> captions = {
        "什么是定位标记？", "什么是段落定位？", "什么是序号定位？", "什么是章节定位？", "什么是自定义定位？"};
    // Each help button caption belongs to the page at the same position.
    return captions;
}

const std::array<std::string, kLocatePageCount>& LocateModel::helpTexts() {
    static const std::array<std::string, kLocatePageCount> texts = {
        "定位标记是写在文本里的一小段文字，形式为 <<:标记名称>，随文件一起保存。\n\n"
        "点“添加 定位标记”会在光标处（或代替选中的文字）插入 <<: >，"
        "并选中其中的空格，直接输入标记名称即可。点“刷新”列出全部标记，双击一项即选中该标记的名称。\n\n"
        "例：<<:第一次修改>",
        "段落定位列出文本中的每一段：文本开头是“段落:1”，之后每遇到一处（或连续几处）空行，"
        "空行后的位置就是下一段。双击一项，光标移到该处。\n\n"
        "例：\n第一段的文字\n\n第二段的文字",
        "序号定位列出数字后面紧跟 . : ： ; ； 之一的地方，列表中显示该数字。"
        "双击一项即选中该数字。\n\n"
        "例：12. 会列为 12，7： 会列为 7，3.5 会列为 3",
        "章节定位列出“第”+ 数字（一二三四五六七八九十百千或 0-9）+“章”“节”“卷”“回”之一的标题，"
        "并显示总数。双击一项即选中该标题。\n\n"
        "例：第十二章、第3节、第三十四回",
        "在“正则表达式：”框中输入一个正则表达式（可用向导编写），点“刷新”列出全部匹配的文字，"
        "不区分大小写。双击一项即选中该处。\n\n"
        "例：[0-9]{4}年 列出所有年份",
    };
    return texts;
}

}  // namespace qm
