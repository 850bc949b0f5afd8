#pragma once
// The only way the program reads or changes the edited text.
//
// The widget holds UTF-8 and so does every text that goes in or out here:
// the edited text never makes a trip through GBK, so no character the code
// page lacks (emoji, Hangul, rare CJK) is lost on the way. EditorAccess maps
// positions between the units of EditorUnits.h -- every operation names the
// unit it takes -- and runs the text-changed bookkeeping after each change
// it makes, through the observer that the document layer and the time tree
// plug in.
//
// Plain and regular-expression finds both work on the widget's UTF-8 text
// and share one find position, so alternating them continues from each
// other's place. The position keeps its old units (1-based Ansi bytes for a
// plain find, a match number for a regex find); the Ansi count is computed
// from the Unicode text, character by character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "editor/EditorUnits.h"
#include "search/RegexMatchCache.h"

namespace qm {

class EditorWidget;
class SettingsStore;

struct FindResult {
    EditorPos start = -1;  // -1: no further match (the next find starts at the top)
    EditorPos end = -1;
    std::string textUtf8;  // the matched text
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
    // The widget's bytes without a copy; valid until the text changes or
    // another range of it is read.
    std::string_view wholeTextUtf8() const;
    // The same bytes in the two parts the buffer holds them in, read where
    // they lie (see EditorWidget::textInTwoParts); valid like wholeTextUtf8().
    std::pair<std::string_view, std::string_view> wholeTextUtf8InTwoParts() const;
    // Grows with every change of the text (see EditorWidget::changeCount).
    std::uint64_t changeCount() const;

    // Replaces the whole text, runs the bookkeeping and keeps roughly the
    // view of a long document.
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
    // Replaces the selection (inserts at the caret when there is none). A
    // caret offset a other than 0 then puts the caret at E - L - 1 + a, E
    // being the caret's position after the insertion and L the text's length
    // in bytes: with one-byte characters after the offset this is a - 1 bytes
    // into the inserted text (the Markdown inserters put the caret between
    // their markup characters with it).
    void replaceSelectionUtf8(std::string_view utf8, int caretOffset = 0);
    // The selection as the widget's UTF-8 bytes (empty when nothing is
    // selected); valid like wholeTextUtf8().
    std::string_view selectedTextUtf8() const;
    CharIndex selectionStartChar() const;
    CharIndex selectionEndChar() const;
    // The selected text's length in UTF-16 code units.
    long long selectionCharLength() const;
    // Anchor at start, caret at end.
    void selectChars(CharIndex start, CharIndex end);

    // ---- finds (on the widget's text, from the shared find position)
    // The next occurrence of the needle (UTF-8); ignoreCase folds ASCII
    // letters only. Unless noSelect, the widget takes the focus and the
    // match is selected.
    FindResult findNext(std::string_view needleUtf8, bool ignoreCase, bool noSelect);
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
    // New lines (Enter) use `kind`; the text keeps the line ends it has.
    void useLineBreakKind(LineBreakKind kind);
    LineBreakKind lineBreakKind() const;
    // The bytes of that kind: what tools put between the lines they write
    // into the document.
    std::string_view lineBreak() const;
    void setShowLineEnds(bool on);
    void setShowWhitespace(bool on);
    void setReadOnly(bool on);
    bool readOnly() const;

    // Frees the cached match list (a large document's memory); it is rebuilt on demand.
    void releaseCaches() { regexCache_.release(); }
    // The scans findNextRegex has run so far (one per change of text or expression).
    std::uint64_t regexScans() const { return regexCache_.scans(); }

private:
    // Where the last plain find left off, so that stepping through a text
    // walks it once instead of counting Ansi bytes from the top every time.
    struct FindHint {
        std::uint64_t changeCount = 0;
        bool valid = false;
        EditorPos editor = 0;  // a character boundary ...
        AnsiPos ansi = 0;      // ... and its 0-based Ansi offset, at or before the position
    };

    void bookkeeping();
    void replaceKeepingView(std::string_view utf8, UndoMode undo);

    EditorWidget& widget_;
    const SettingsStore& settings_;
    TextChangeObserver* observer_ = nullptr;
    RegexMatchCache regexCache_;
    AnsiPos findPosition_ = 1;
    FindHint hint_;
};

}  // namespace qm
