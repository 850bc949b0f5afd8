#pragma once
// The editor widget as the core sees it: a narrow interface with the
// widget's own semantics (UTF-8 text, editor byte positions, 0-based lines).
// The Qt adapter (platform/ScintillaWidget) implements it with raw Scintilla
// messages; nothing here converts text or keeps the document's books.
//
// Positions out of range are clamped by the widget.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "editor/EditorStyle.h"
#include "editor/EditorUnits.h"

namespace qm {

class EditorWidget {
public:
    virtual ~EditorWidget() = default;

    // Views into the widget's buffer, without a copy. A view stays valid
    // until the text changes or another view is taken (the buffer's gap may
    // move): use it at once.
    virtual std::string_view textUtf8() const = 0;
    // Bytes [start, end); moves the gap only when the range spans it, so
    // reading near the caret leaves the rest of a large text alone.
    virtual std::string_view rangeUtf8(EditorPos start, EditorPos end) const = 0;
    virtual EditorPos textLength() const = 0;
    // The whole text as it lies in the buffer: the bytes before its gap and
    // the bytes after it. Unlike textUtf8() it never moves the gap (a copy
    // of everything behind it), so it suits a pass over every byte that
    // follows each edit. Valid like textUtf8().
    virtual std::pair<std::string_view, std::string_view> textInTwoParts() const = 0;
    // Grows with every change of the text (typing, undo, programmatic), so
    // that derived data can tell whether it is still current.
    virtual std::uint64_t changeCount() const = 0;

    // Replaces the whole text with the bytes as they are. The caret goes to
    // 0 and the view to the top.
    virtual void replaceAllUtf8(std::string_view utf8, UndoMode undo) = 0;
    // A new text handed over in pieces (a file as it is converted), so that
    // no whole copy of it exists beside the widget's own: beginNewText
    // drops the text and its undo history and makes room for about
    // expectedBytes, appendNewText adds bytes at the end without undo,
    // endNewText starts the undo history afresh. Caret at 0, view at the top.
    virtual void beginNewText(std::size_t expectedBytes) = 0;
    virtual void appendNewText(std::string_view utf8) = 0;
    virtual void endNewText() = 0;
    // Replaces the main selection (inserts at the caret when it is empty);
    // the caret ends after the inserted bytes, with nothing selected.
    virtual void replaceSelectionUtf8(std::string_view utf8) = 0;

    virtual EditorPos caretPos() const = 0;
    virtual EditorPos anchorPos() const = 0;
    virtual EditorPos selectionStartPos() const = 0;
    virtual EditorPos selectionEndPos() const = 0;
    // Anchor and caret; the caret is scrolled into view.
    virtual void selectRange(EditorPos anchor, EditorPos caret) = 0;
    // An empty selection at pos, scrolled into view.
    virtual void placeCaret(EditorPos pos) = 0;
    virtual void selectWholeText() = 0;

    virtual LineNumber lineCount() const = 0;
    virtual LineNumber lineFromPos(EditorPos pos) const = 0;
    virtual EditorPos posFromLine(LineNumber line) const = 0;
    virtual LineNumber topVisibleLine() const = 0;
    virtual void setTopVisibleLine(LineNumber line) = 0;
    // Number of whole lines that fit in the window.
    virtual LineNumber linesOnScreen() const = 0;
    virtual void scrollLines(LineNumber lines) = 0;
    // Caret to the start of the line, scrolled into view.
    virtual void goToLine(LineNumber line) = 0;

    virtual void undoEdit() = 0;
    virtual void redoEdit() = 0;
    virtual bool canUndoEdit() const = 0;
    virtual bool canRedoEdit() const = 0;
    virtual void clearUndoHistory() = 0;
    virtual void markSavePoint() = 0;
    // True when the text differs from the last save point.
    virtual bool modifiedSinceSavePoint() const = 0;

    // New lines get this kind; convertExisting changes every line end of the text.
    virtual void setLineBreakKind(LineBreakKind kind, bool convertExisting) = 0;
    virtual LineBreakKind lineBreakKind() const = 0;
    // Marks at line ends, and visible spaces and tabs.
    virtual void setShowLineEnds(bool on) = 0;
    virtual void setShowWhitespace(bool on) = 0;

    // A read-only text refuses typing and programmatic changes alike.
    virtual void setReadOnly(bool on) = 0;
    virtual bool readOnly() const = 0;

    virtual void takeFocus() = 0;
    virtual void applyStyle(const EditorStyle& style) = 0;
};

}  // namespace qm
