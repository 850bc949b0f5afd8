/*
 * Wraps the editor widget so that the rest of the program reads and changes the UTF-8 text through
 * one object, which calls the observer's textChanged after the changes it makes itself. Most
 * methods forward to the widget. The ones with logic are the whole-text replacement that restores
 * the scroll position, the selection replacement that moves the caret by an offset, and two finds.
 * Plain and regex finds read and advance the same findPosition_. The plain find counts it in Ansi
 * bytes, walking characters through GbkCoverage and resuming from hint_ while the text is
 * unchanged. The regex find uses it as an index into the match list that regexCache_ keeps per
 * change count and pattern.
 */
#include "editor/EditorAccess.h"

#include <algorithm>
#include <functional>

#include "editor/CharIndex.h"
#include "editor/EditorStyle.h"
#include "editor/EditorWidget.h"
#include "editor/GbkCoverage.h"
#include "settings/SettingsStore.h"

namespace qm {
namespace {

// A character the code page lacks stands for one "?" in the find position:
// at least one byte, so that a find for it moves on.
constexpr int kLackingAnsiBytes = 1;

// Folds only ASCII a-z, so 'q' gives 'Q' and every other byte, UTF-8 lead and continuation bytes
// included, stays as it is; a multi-byte character therefore only ever matches itself.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Hash and equality both work on the folded byte, as the Boyer-Moore-Horspool searcher needs: 'a'
// and 'A' hash alike and compare equal.
struct UpperHash {
    std::size_t operator()(char c) const { return std::hash<char>()(upperAscii(c)); }
};
struct UpperEqual {
    bool operator()(char a, char b) const { return upperAscii(a) == upperAscii(b); }
};

// The first occurrence of the needle at or after `from` that starts on a
// character: a needle that is not UTF-8 itself could otherwise match the
// inner bytes of one.
size_t findFrom(std::string_view text, std::string_view needle, size_t from, bool ignoreCase) {
    // from is checked against the size first, so the subtraction in the second test can't wrap; a
    // needle longer than the rest of the text ends the loop with npos.
    while (from <= text.size() && needle.size() <= text.size() - from) {
        const auto first = text.begin() + static_cast<std::ptrdiff_t>(from);
        std::string_view::const_iterator hit;
        if (ignoreCase)
            hit = std::search(
                first, text.end(),
                std::boyer_moore_horspool_searcher(needle.begin(), needle.end(), UpperHash{}, UpperEqual{}));
        else
            hit = std::search(first, text.end(), std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
        if (hit == text.end()) return std::string_view::npos;
        const auto at = static_cast<size_t>(hit - text.begin());
        // A hit whose first byte is a continuation byte lies inside a character, so instead of
        // returning it the search restarts one byte later.
        if (!isUtf8Continuation(static_cast<unsigned char>(text[at]))) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

}  // namespace

EditorAccess::EditorAccess(EditorWidget& widget, const SettingsStore& settings)
    : widget_(widget), settings_(settings) {}

// Runs only when an observer is set; with nullptr, changes made through this object go unrecorded.
void EditorAccess::bookkeeping() {
    if (observer_) observer_->textChanged();
}

void EditorAccess::characterTyped() {
    bookkeeping();
}

// ---- whole text

std::string_view EditorAccess::wholeTextUtf8() const {
    return widget_.textUtf8();
}

std::pair<std::string_view, std::string_view> EditorAccess::wholeTextUtf8InTwoParts() const {
    return widget_.textInTwoParts();
}

std::uint64_t EditorAccess::changeCount() const {
    return widget_.changeCount();
}

// The top line is read before the replacement because replaceAllUtf8 moves the view to the top.
// The view is scrolled back only when that line was past the first screenful: with 40 lines on
// screen, a top line of 25 stays at the top, and one of 300 scrolls down 300 lines.
void EditorAccess::replaceKeepingView(std::string_view utf8, UndoMode undo) {
    const LineNumber firstLine = widget_.topVisibleLine();
    widget_.replaceAllUtf8(utf8, undo);
    bookkeeping();
    // The replacement shows the top; a document that was read further down
    // than one screen gets roughly its view back.
    if (widget_.linesOnScreen() < firstLine) widget_.scrollLines(firstLine);
}

void EditorAccess::setTextUtf8(std::string_view utf8, UndoMode undo) {
    replaceKeepingView(utf8, undo);
}

// Unlike setTextUtf8, this runs neither the observer nor the view restore.
void EditorAccess::replaceTextWithoutBookkeeping(std::string_view utf8, UndoMode undo) {
    widget_.replaceAllUtf8(utf8, undo);
}

void EditorAccess::beginNewText(std::size_t expectedBytes) {
    widget_.beginNewText(expectedBytes);
}

void EditorAccess::appendNewText(std::string_view utf8) {
    widget_.appendNewText(utf8);
}

void EditorAccess::endNewText() {
    widget_.endNewText();
}

// ---- selection

void EditorAccess::replaceSelectionUtf8(std::string_view utf8, int caretOffset) {
    widget_.replaceSelectionUtf8(utf8);
    if (caretOffset != 0) {
        const EditorPos end = widget_.caretPos();
        // With nothing selected and "****" inserted at 10 with caretOffset 3, the caret ends at
        // 14, so caret = 14 - 4 - 1 + 3 = 12, two bytes into the insertion.
        EditorPos caret = end - static_cast<EditorPos>(utf8.size()) - 1 + caretOffset;
        // The clamp keeps a large or negative offset within the text.
        caret = std::clamp<EditorPos>(caret, 0, widget_.textLength());
        // Never leave the caret inside a character.
        while (caret > 0 && caret < widget_.textLength() &&
               isUtf8Continuation(static_cast<unsigned char>(widget_.rangeUtf8(caret, caret + 1)[0])))
            --caret;
        // The loop above reads one byte at a time through rangeUtf8 and steps back past
        // continuation bytes, so the caret lands on the lead byte of the character it fell into.
        widget_.placeCaret(caret);
    }
    // The bookkeeping runs whether or not the caret was moved.
    bookkeeping();
}

std::string_view EditorAccess::selectedTextUtf8() const {
    return widget_.rangeUtf8(widget_.selectionStartPos(), widget_.selectionEndPos());
}

CharIndex EditorAccess::selectionStartChar() const {
    const EditorPos pos = widget_.selectionStartPos();
    // Passes the bytes before pos to charIndexFromEditorPos; the view from rangeUtf8 is handed on
    // at once, before any other read of the buffer.
    return charIndexFromEditorPos(widget_.rangeUtf8(0, pos), pos);
}

CharIndex EditorAccess::selectionEndChar() const {
    const EditorPos pos = widget_.selectionEndPos();
    return charIndexFromEditorPos(widget_.rangeUtf8(0, pos), pos);
}

// Counts UTF-16 code units: a code point above 0xFFFF needs a surrogate pair, so a 4-byte emoji
// counts 2 and a 3-byte CJK character counts 1; an empty selection gives 0.
long long EditorAccess::selectionCharLength() const {
    const std::string_view selection = selectedTextUtf8();
    long long units = 0;
    for (size_t at = 0; at < selection.size();) {
        const Utf8Step step = decodeUtf8At(selection, at);
        units += step.codePoint > 0xFFFF ? 2 : 1;
        at += static_cast<size_t>(step.length);
    }
    return units;
}

void EditorAccess::selectChars(CharIndex start, CharIndex end) {
    // Both character indexes are converted against the same view of the whole text, taken once.
    const std::string_view text = widget_.textUtf8();
    widget_.selectRange(editorPosFromCharIndex(text, start), editorPosFromCharIndex(text, end));
}

// ---- finds

void EditorAccess::setFindPosition(AnsiPos position) {
    // Values below 1 become 1, the top of the text, so 0 and -5 both start the next find at the
    // beginning.
    findPosition_ = std::max<AnsiPos>(position, 1);
}

FindResult EditorAccess::findNext(std::string_view needleUtf8, bool ignoreCase, bool noSelect) {
    // An empty needle would be found at the same place for ever.
    if (needleUtf8.empty()) {
        // Resets the position so that a later find starts at the top, and returns the empty
        // result, whose start is -1.
        findPosition_ = 1;
        return {};
    }
    const std::string_view text = widget_.textUtf8();
    const GbkCoverage& gbk = GbkCoverage::instance();
    // Characters that ansiLength can't count add kLackingAnsiBytes; the same lambda measures the
    // gap before the hit and the needle itself.
    const auto ansiBytes = [&](std::string_view part) { return gbk.ansiLength(part, kLackingAnsiBytes); };
    // Walk to the first character at or after the find position, from the
    // previous match when this call continues the previous one, so that
    // stepping through a text stays linear.
    EditorPos editor = 0;
    AnsiPos ansi = 0;
    // findPosition_ is 1-based, so target is the number of Ansi bytes to skip: position 5 skips 4,
    // for example two characters of 2 Ansi bytes each.
    const AnsiPos target = findPosition_ - 1;
    // The hint is used only while the change count matches the one stored with it and it lies at
    // or before target; otherwise the walk starts at 0.
    if (hint_.valid && hint_.changeCount == widget_.changeCount() && hint_.ansi <= target) {
        editor = hint_.editor;
        ansi = hint_.ansi;
    }
    const auto size = static_cast<EditorPos>(text.size());
    while (ansi < target && editor < size) {
        const Utf8Step step = decodeUtf8At(text, static_cast<size_t>(editor));
        // A byte that doesn't decode, or a character whose ansiLength isn't positive, still adds
        // kLackingAnsiBytes, so ansi always grows. A character wider than the remaining gap takes
        // ansi past target, and the search then begins after that character.
        const int length = step.valid ? gbk.ansiLength(step.codePoint) : 0;
        ansi += length > 0 ? length : kLackingAnsiBytes;
        editor += step.length;
    }
    const size_t hit = findFrom(text, needleUtf8, static_cast<size_t>(editor), ignoreCase);
    if (hit == std::string_view::npos) {
        findPosition_ = 1;
        hint_.valid = false;
        return {};
    }
    const auto start = static_cast<EditorPos>(hit);
    // The hit's Ansi offset is the walk's ansi plus the Ansi bytes between the walk's end and the
    // hit. With startAnsi 4 and a needle of 3 Ansi bytes, endAnsi is 7 and the next find starts at
    // position 8.
    const AnsiPos startAnsi =
        ansi + ansiBytes(text.substr(static_cast<size_t>(editor), hit - static_cast<size_t>(editor)));
    const AnsiPos endAnsi = startAnsi + ansiBytes(needleUtf8);
    findPosition_ = endAnsi + 1;
    const EditorPos end = start + static_cast<EditorPos>(needleUtf8.size());
    // The hint stores the match end and its Ansi offset, exactly the place the next call's walk
    // has to reach, together with the current change count.
    hint_ = {widget_.changeCount(), true, end, endAnsi};

    FindResult result;
    result.start = start;
    result.end = end;
    // Copies the matched bytes from the text; with ignoreCase they may differ in letter case from
    // the needle.
    result.textUtf8.assign(text.substr(hit, needleUtf8.size()));
    if (!noSelect) {
        widget_.takeFocus();
        widget_.selectRange(result.start, result.end);
    }
    return result;
}

FindResult EditorAccess::findNextRegex(std::string_view patternUtf8, bool noSelect) {
    const std::string_view text = widget_.textUtf8();
    // The cache gives the list of all matches for this change count and pattern, and findPosition_
    // is read as a 1-based index into it.
    const std::vector<RegexSpan>& matches = regexCache_.matches(widget_.changeCount(), text, patternUtf8);
    // Past the last match, for example position 4 with 3 matches, the position wraps to 1 and the
    // empty result is returned; hint_ is not touched here.
    if (findPosition_ > static_cast<AnsiPos>(matches.size())) {
        findPosition_ = 1;
        return {};
    }
    const RegexSpan match = matches[static_cast<size_t>(findPosition_ - 1)];
    // Moves on by one match, not by bytes.
    ++findPosition_;
    FindResult result;
    result.start = static_cast<EditorPos>(match.offset);
    result.end = static_cast<EditorPos>(match.end());
    result.textUtf8.assign(text.substr(match.offset, match.length));
    if (!noSelect) {
        widget_.takeFocus();
        widget_.selectRange(result.start, result.end);
    }
    return result;
}

// ---- appearance

void EditorAccess::applyStyle(const SettingsStore& settings) {
    // Builds the style from the settings passed in at each call and hands the whole struct to the
    // widget.
    widget_.applyStyle(editorStyleFromSettings(settings));
}

// ---- the widget's own operations

EditorPos EditorAccess::textLength() const {
    return widget_.textLength();
}
EditorPos EditorAccess::caretPos() const {
    return widget_.caretPos();
}
void EditorAccess::setCaretPos(EditorPos pos) {
    widget_.placeCaret(pos);
}
EditorPos EditorAccess::selectionStartPos() const {
    return widget_.selectionStartPos();
}
EditorPos EditorAccess::selectionEndPos() const {
    return widget_.selectionEndPos();
}
void EditorAccess::selectRange(EditorPos anchor, EditorPos caret) {
    widget_.selectRange(anchor, caret);
}
std::string_view EditorAccess::rangeUtf8(EditorPos start, EditorPos end) const {
    return widget_.rangeUtf8(start, end);
}
LineNumber EditorAccess::lineCount() const {
    return widget_.lineCount();
}
LineNumber EditorAccess::lineFromPos(EditorPos pos) const {
    return widget_.lineFromPos(pos);
}
EditorPos EditorAccess::posFromLine(LineNumber line) const {
    return widget_.posFromLine(line);
}
LineNumber EditorAccess::firstVisibleLine() const {
    return widget_.topVisibleLine();
}
void EditorAccess::setFirstVisibleLine(LineNumber line) {
    widget_.setTopVisibleLine(line);
}
void EditorAccess::scrollLines(LineNumber lines) {
    widget_.scrollLines(lines);
}
void EditorAccess::goToLine(LineNumber line) {
    widget_.goToLine(line);
}
void EditorAccess::selectAll() {
    widget_.selectWholeText();
}
void EditorAccess::undo() {
    widget_.undoEdit();
}
void EditorAccess::redo() {
    widget_.redoEdit();
}
bool EditorAccess::canUndo() const {
    return widget_.canUndoEdit();
}
bool EditorAccess::canRedo() const {
    return widget_.canRedoEdit();
}
void EditorAccess::emptyUndoBuffer() {
    widget_.clearUndoHistory();
}
void EditorAccess::setSavePoint() {
    widget_.markSavePoint();
}
bool EditorAccess::isModified() const {
    return widget_.modifiedSinceSavePoint();
}
void EditorAccess::focus() {
    widget_.takeFocus();
}

void EditorAccess::convertLineBreaks(LineBreakKind kind) {
    // Comparing change counts tells whether setLineBreakKind altered any byte, so a text whose
    // line ends are already of that kind runs no bookkeeping.
    const std::uint64_t before = widget_.changeCount();
    widget_.setLineBreakKind(kind, true);
    if (widget_.changeCount() != before) bookkeeping();
}

void EditorAccess::useLineBreakKind(LineBreakKind kind) {
    // Only the kind used for new lines changes, so no bookkeeping runs.
    widget_.setLineBreakKind(kind, false);
}

LineBreakKind EditorAccess::lineBreakKind() const {
    return widget_.lineBreakKind();
}

std::string_view EditorAccess::lineBreak() const {
    switch (lineBreakKind()) {
        case LineBreakKind::Unix:
            return "\n";
        case LineBreakKind::Mac:
            return "\r";
        case LineBreakKind::Windows:
            break;
    }
    // Windows, and any value outside the three named ones, give "\r\n".
    return "\r\n";
}

void EditorAccess::setShowLineEnds(bool on) {
    widget_.setShowLineEnds(on);
}

void EditorAccess::setShowWhitespace(bool on) {
    widget_.setShowWhitespace(on);
}

void EditorAccess::setReadOnly(bool on) {
    widget_.setReadOnly(on);
}

bool EditorAccess::readOnly() const {
    return widget_.readOnly();
}

}  // namespace qm
