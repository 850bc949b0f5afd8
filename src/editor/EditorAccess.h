#pragma once
// The only way the program reads or changes the edited text.
//
// The widget holds UTF-8; the program's text functions work on Ansi (GBK)
// bytes. EditorAccess converts between them (TextCodec), maps positions
// between the three units of EditorUnits.h -- every operation names the
// unit it takes -- and runs the text-changed bookkeeping after each change
// it makes, through the observer that the document layer and the time tree
// plug in.
//
// Plain finds work on the document's own Ansi text, which is converted once
// per change of the text and kept; regular-expression finds work on the
// widget's UTF-8 text itself (RegexDialect matches characters), their match
// list kept per state of the text. Both share one find position, so
// alternating them continues from each other's place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "editor/AnsiDocumentCache.h"
#include "editor/EditorUnits.h"
#include "search/RegexMatchCache.h"

namespace qm {

class EditorWidget;
class SettingsStore;

struct FindResult {
    EditorPos start = -1;  // -1: no further match (the next find starts at the top)
    EditorPos end = -1;
    std::string textAnsi;  // the matched text
    bool found() const { return start >= 0; }
};

// The text-changed bookkeeping: the document is marked unsaved and the time
// tree records the change (a snapshot, or the widget's save point in
// save-point mode) unless it is paused.
class TextChangeObserver {
public:
    virtual ~TextChangeObserver() = default;
    virtual void textChanged() = 0;
};

class EditorAccess {
public:
    // Both are kept by reference; settings are read at the moment of use.
    EditorAccess(EditorWidget& widget, const SettingsStore& settings);
    EditorAccess(const EditorAccess&) = delete;
    EditorAccess& operator=(const EditorAccess&) = delete;

    // nullptr: no bookkeeping.
    void setChangeObserver(TextChangeObserver* observer) { observer_ = observer; }
    // The widget's "character typed" notification: runs the bookkeeping.
    void characterTyped();

    // ---- whole text
    // raw: the widget's UTF-8 bytes; otherwise the Ansi text (code page 936,
    // characters GBK lacks handled by "[编码策略]"). A copy; the two
    // functions below avoid it.
    std::string wholeText(bool raw);
    // The widget's bytes without a copy; valid until the text changes or
    // another range of it is read.
    std::string_view wholeTextUtf8() const;
    // The same bytes in the two parts the buffer holds them in, read where
    // they lie (see EditorWidget::textInTwoParts); valid like wholeTextUtf8().
    std::pair<std::string_view, std::string_view> wholeTextUtf8InTwoParts() const;
    // Grows with every change of the text (see EditorWidget::changeCount).
    std::uint64_t changeCount() const;
    // The Ansi text, converted once per change of the text; valid until the
    // text changes or the next call after a change.
    const std::string& wholeTextAnsi();

    // Replaces the whole text with Ansi text (code page "[ANSI代码页]" when
    // useSetting, 936 otherwise), runs the bookkeeping and keeps roughly the
    // view of a long document. A conversion that yields nothing empties the editor.
    void setText(std::string_view ansi, bool useSetting, UndoMode undo = UndoMode::Record);
    // The same for bytes that are already UTF-8 (the quick-open path).
    void setTextUtf8(std::string_view utf8, UndoMode undo = UndoMode::Record);
    // The bytes as they are, nothing else: no bookkeeping, view at the top
    // (the time tree restoring a snapshot).
    void replaceTextWithoutBookkeeping(std::string_view utf8, UndoMode undo = UndoMode::Record);
    // A loaded file's UTF-8 text handed over piece by piece, so that no
    // whole converted copy exists beside the widget's buffer: the old text
    // and its undo history go at begin, expectedBytes is the room to make.
    // No bookkeeping, no undo; caret and view at the top after end.
    void beginNewText(std::size_t expectedBytes);
    void appendNewText(std::string_view utf8);
    void endNewText();

    // ---- selection
    // The selection as Ansi text (code page "[ANSI代码页]"); empty when nothing is selected.
    std::string selectedText();
    // Replaces the selection (inserts at the caret when there is none) with
    // Ansi text (code page 936). A caret offset a other than 0 then puts the
    // caret at E - L - 1 + a, E being the caret's editor position after the
    // insertion and L the text's length in Ansi bytes: with ASCII after the
    // offset this is a - 1 Ansi bytes into the inserted text.
    void replaceSelection(std::string_view ansi, int caretOffsetAnsi = 0);
    // The same with UTF-8 text, which no character loses on the way (the
    // tools that work on the document's own text).
    void replaceSelectionUtf8(std::string_view utf8);
    // The selection as the widget's UTF-8 bytes; valid like wholeTextUtf8().
    std::string_view selectedTextUtf8() const;
    CharIndex selectionStartChar() const;
    CharIndex selectionEndChar() const;
    // The selected text's length in UTF-16 code units, counted on its Ansi form.
    long long selectionCharLength();
    // Anchor at start, caret at end.
    void selectChars(CharIndex start, CharIndex end);

    // ---- positions
    // The editor position of a place in the document's Ansi text.
    EditorPos ansiToEditorPosition(AnsiPos position);

    // ---- finds (on the document's Ansi text, from the shared find position)
    // The next occurrence of the Ansi needle on a character boundary;
    // ignoreCase folds ASCII letters only. Unless noSelect, the widget takes
    // the focus and the match is selected.
    FindResult findNext(std::string_view needleAnsi, bool ignoreCase, bool noSelect);
    // The next match of the expression (RegexDialect, case-insensitive, on
    // the widget's text; the pattern is UTF-8); the find position counts
    // matches here. The expression is compiled and the text scanned once per
    // change of either, not once per step.
    FindResult findNextRegex(std::string_view patternUtf8, bool noSelect);
    // A 1-based Ansi byte position for findNext, a 1-based match number for findNextRegex.
    AnsiPos findPosition() const { return findPosition_; }
    void setFindPosition(AnsiPos position);

    // ---- appearance: fonts, colours, caret, line numbers, the widget's own menu
    void applyStyle(const SettingsStore& settings);

    // ---- the widget's own operations
    EditorPos textLength() const;
    EditorPos caretPos() const;
    void setCaretPos(EditorPos pos);
    EditorPos selectionStartPos() const;
    EditorPos selectionEndPos() const;
    void selectRange(EditorPos anchor, EditorPos caret);
    // Valid like wholeTextUtf8().
    std::string_view rangeUtf8(EditorPos start, EditorPos end) const;
    LineNumber lineCount() const;
    LineNumber lineFromPos(EditorPos pos) const;
    EditorPos posFromLine(LineNumber line) const;
    LineNumber firstVisibleLine() const;
    void setFirstVisibleLine(LineNumber line);
    void scrollLines(LineNumber lines);
    void goToLine(LineNumber line);
    void selectAll();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void emptyUndoBuffer();
    void setSavePoint();
    bool isModified() const;
    void focus();

    // Every line end becomes `kind`, and new lines use it; a change of the
    // text, so the bookkeeping runs when something was converted.
    void convertLineBreaks(LineBreakKind kind);
    LineBreakKind lineBreakKind() const;
    void setShowLineEnds(bool on);
    void setShowWhitespace(bool on);
    void setReadOnly(bool on);
    bool readOnly() const;

    // Frees the cached Ansi form (a large document's memory); it is rebuilt on demand.
    void releaseCaches() {
        cache_.release();
        regexCache_.release();
    }
    // The scans findNextRegex has run so far (one per change of text or expression).
    std::uint64_t regexScans() const { return regexCache_.scans(); }

private:
    struct FindHint {
        std::uint64_t generation = 0;
        AnsiPos position = 0;  // the find position the hint belongs to
        size_t boundary = 0;   // a character boundary at or before it
    };

    void bookkeeping();
    void refreshCache();
    FindResult finish(size_t ansiOffset, size_t ansiLength, std::string textAnsi, bool noSelect);
    void replaceKeepingView(std::string_view utf8, UndoMode undo);

    EditorWidget& widget_;
    const SettingsStore& settings_;
    TextChangeObserver* observer_ = nullptr;
    AnsiDocumentCache cache_;
    RegexMatchCache regexCache_;
    AnsiPos findPosition_ = 1;
    FindHint hint_;
};

}  // namespace qm
