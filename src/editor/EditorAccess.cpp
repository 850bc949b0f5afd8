#include "editor/EditorAccess.h"

#include <algorithm>

#include "base/AnsiText.h"
#include "codec/TextCodec.h"
#include "editor/CharIndex.h"
#include "editor/EditorStyle.h"
#include "editor/EditorWidget.h"
#include "editor/ScriptStringHelpers.h"
#include "search/AnsiFind.h"
#include "settings/SettingsStore.h"

namespace qm {
namespace {

constexpr int kDocumentCodePage = 936;

}  // namespace

EditorAccess::EditorAccess(EditorWidget& widget, const SettingsStore& settings)
    : widget_(widget), settings_(settings) {}

void EditorAccess::bookkeeping() {
    if (observer_) observer_->textChanged();
}

void EditorAccess::characterTyped() {
    bookkeeping();
}

void EditorAccess::refreshCache() {
    cache_.refresh(widget_, settings_.codecPolicy());
}

// ---- whole text

std::string EditorAccess::wholeText(bool raw) {
    return raw ? std::string(wholeTextUtf8()) : wholeTextAnsi();
}

std::string_view EditorAccess::wholeTextUtf8() const {
    return widget_.textUtf8();
}

std::pair<std::string_view, std::string_view> EditorAccess::wholeTextUtf8InTwoParts() const {
    return widget_.textInTwoParts();
}

std::uint64_t EditorAccess::changeCount() const {
    return widget_.changeCount();
}

const std::string& EditorAccess::wholeTextAnsi() {
    refreshCache();
    return cache_.ansiText();
}

void EditorAccess::replaceKeepingView(std::string_view utf8, UndoMode undo) {
    const LineNumber firstLine = widget_.topVisibleLine();
    widget_.replaceAllUtf8(utf8, undo);
    bookkeeping();
    // The replacement shows the top; a document that was read further down
    // than one screen gets roughly its view back.
    if (widget_.linesOnScreen() < firstLine) widget_.scrollLines(firstLine);
}

void EditorAccess::setText(std::string_view ansi, bool useSetting, UndoMode undo) {
    const int codePage = useSetting ? settings_.integer(SettingKey::AnsiCodePage) : kDocumentCodePage;
    const ConvertResult utf8 =
        TextCodec::convert(ansi, TextEncoding::Ansi, TextEncoding::Utf8, codePage, 0, settings_.codecPolicy());
    replaceKeepingView(TextCodec::stripBom(utf8.bytes), undo);
}

void EditorAccess::setTextUtf8(std::string_view utf8, UndoMode undo) {
    replaceKeepingView(utf8, undo);
}

void EditorAccess::replaceTextWithoutBookkeeping(std::string_view utf8, UndoMode undo) {
    widget_.replaceAllUtf8(utf8, undo);
}

void EditorAccess::beginNewText(std::size_t expectedBytes) {
    cache_.release();
    widget_.beginNewText(expectedBytes);
}

void EditorAccess::appendNewText(std::string_view utf8) {
    widget_.appendNewText(utf8);
}

void EditorAccess::endNewText() {
    widget_.endNewText();
}

// ---- selection

std::string EditorAccess::selectedText() {
    const std::string_view selection = widget_.rangeUtf8(widget_.selectionStartPos(), widget_.selectionEndPos());
    if (selection.empty()) return {};
    const int codePage = settings_.integer(SettingKey::AnsiCodePage);
    return TextCodec::convert(selection, TextEncoding::Utf8, TextEncoding::Ansi, codePage, codePage,
                              settings_.codecPolicy())
        .bytes;
}

void EditorAccess::replaceSelection(std::string_view ansi, int caretOffsetAnsi) {
    const ConvertResult utf8 =
        TextCodec::convert(ansi, TextEncoding::Ansi, TextEncoding::Utf8, kDocumentCodePage, 0, settings_.codecPolicy());
    widget_.replaceSelectionUtf8(TextCodec::stripBom(utf8.bytes));
    if (caretOffsetAnsi != 0) {
        const EditorPos end = widget_.caretPos();
        EditorPos caret = end - static_cast<EditorPos>(ansi.size()) - 1 + caretOffsetAnsi;
        caret = std::clamp<EditorPos>(caret, 0, widget_.textLength());
        // Never leave the caret inside a character.
        while (caret > 0 && caret < widget_.textLength() &&
               isUtf8Continuation(static_cast<unsigned char>(widget_.rangeUtf8(caret, caret + 1)[0])))
            --caret;
        widget_.placeCaret(caret);
    }
    bookkeeping();
}

void EditorAccess::replaceSelectionUtf8(std::string_view utf8) {
    widget_.replaceSelectionUtf8(utf8);
    bookkeeping();
}

std::string_view EditorAccess::selectedTextUtf8() const {
    return widget_.rangeUtf8(widget_.selectionStartPos(), widget_.selectionEndPos());
}

CharIndex EditorAccess::selectionStartChar() const {
    const EditorPos pos = widget_.selectionStartPos();
    return charIndexFromEditorPos(widget_.rangeUtf8(0, pos), pos);
}

CharIndex EditorAccess::selectionEndChar() const {
    const EditorPos pos = widget_.selectionEndPos();
    return charIndexFromEditorPos(widget_.rangeUtf8(0, pos), pos);
}

long long EditorAccess::selectionCharLength() {
    const std::string_view selection = widget_.rangeUtf8(widget_.selectionStartPos(), widget_.selectionEndPos());
    if (selection.empty()) return 0;
    const std::string ansi = TextCodec::convert(selection, TextEncoding::Utf8, TextEncoding::Ansi, kDocumentCodePage,
                                                kDocumentCodePage, settings_.codecPolicy())
                                 .bytes;
    return ScriptStringHelpers::length(ansi);
}

void EditorAccess::selectChars(CharIndex start, CharIndex end) {
    const std::string_view text = widget_.textUtf8();
    widget_.selectRange(editorPosFromCharIndex(text, start), editorPosFromCharIndex(text, end));
}

// ---- positions

EditorPos EditorAccess::ansiToEditorPosition(AnsiPos position) {
    refreshCache();
    const size_t prefix = position > 1 ? static_cast<size_t>(position - 1) : 0;
    return cache_.editorOffset(widget_, prefix, AnsiEditorMap::Side::Start);
}

// ---- finds

void EditorAccess::setFindPosition(AnsiPos position) {
    findPosition_ = std::max<AnsiPos>(position, 1);
}

FindResult EditorAccess::finish(size_t ansiOffset, size_t ansiLength, std::string textAnsi, bool noSelect) {
    FindResult result;
    result.start = cache_.editorOffset(widget_, ansiOffset, AnsiEditorMap::Side::Start);
    result.end =
        std::max(result.start, cache_.editorOffset(widget_, ansiOffset + ansiLength, AnsiEditorMap::Side::End));
    result.textAnsi = std::move(textAnsi);
    if (!noSelect) {
        widget_.takeFocus();
        widget_.selectRange(result.start, result.end);
    }
    return result;
}

FindResult EditorAccess::findNext(std::string_view needleAnsi, bool ignoreCase, bool noSelect) {
    // An empty needle would be found at the same place for ever.
    if (needleAnsi.empty()) {
        findPosition_ = 1;
        return {};
    }
    refreshCache();
    std::string upperNeedle;
    std::string_view needle = needleAnsi;
    std::string_view text = cache_.ansiText();
    if (ignoreCase) {
        upperNeedle = ansi::upperAscii(needleAnsi);
        needle = upperNeedle;
        text = cache_.upperAnsiText();
    }
    // The walk to the find position starts at the previous match when this
    // call continues the previous one, so stepping through a text stays linear.
    const bool continues = hint_.generation == cache_.generation() && hint_.position == findPosition_;
    const size_t from = static_cast<size_t>(findPosition_ - 1);
    const size_t hit = findAnsiFrom(text, needle, from, continues ? hint_.boundary : 0);
    if (hit == std::string_view::npos) {
        findPosition_ = 1;
        return {};
    }
    findPosition_ = static_cast<AnsiPos>(hit + 1 + needle.size());
    hint_ = {cache_.generation(), findPosition_, hit};
    return finish(hit, needle.size(), std::string(needleAnsi), noSelect);
}

FindResult EditorAccess::findNextRegex(std::string_view patternUtf8, bool noSelect) {
    const std::string_view text = widget_.textUtf8();
    const std::vector<RegexSpan>& matches = regexCache_.matches(widget_.changeCount(), text, patternUtf8);
    if (findPosition_ > static_cast<AnsiPos>(matches.size())) {
        findPosition_ = 1;
        return {};
    }
    const RegexSpan match = matches[static_cast<size_t>(findPosition_ - 1)];
    ++findPosition_;
    FindResult result;
    result.start = static_cast<EditorPos>(match.offset);
    result.end = static_cast<EditorPos>(match.end());
    result.textAnsi =
        TextCodec::convert(text.substr(match.offset, match.length), TextEncoding::Utf8, TextEncoding::Ansi,
                           kDocumentCodePage, kDocumentCodePage, settings_.codecPolicy())
            .bytes;
    if (!noSelect) {
        widget_.takeFocus();
        widget_.selectRange(result.start, result.end);
    }
    return result;
}

// ---- appearance

void EditorAccess::applyStyle(const SettingsStore& settings) {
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
    const std::uint64_t before = widget_.changeCount();
    widget_.setLineBreakKind(kind, true);
    if (widget_.changeCount() != before) bookkeeping();
}

LineBreakKind EditorAccess::lineBreakKind() const {
    return widget_.lineBreakKind();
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
