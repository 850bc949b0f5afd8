#pragma once
// The editor widget: QScintilla driven by raw Scintilla messages, in UTF-8
// byte positions, behind the core's EditorWidget interface.
//
// Three costs of the stock widget grow with the text and would make every
// keystroke in a large document slow; this class removes them:
// - accessibility: the widget answers with a plain accessible object, so
//   QScintilla's text interface never counts characters from the start of
//   the text after each repaint and edit;
// - modification notifications: only "before insert" and "before delete"
//   are delivered, so no notification copies inserted text;
// - input method: surrounding text is the caret's line (a window of it for
//   very long lines) and positions are UTF-16 offsets within it, which is
//   both fast and what input methods expect for Chinese text.
//
// Plain text needs no style byte per character: the widget's documents are
// created without them (SC_DOCUMENTOPTION_STYLES_NONE, a saving of the
// text's size), and a document with styles is made only when code colouring
// asks for one through useStyledDocument() or setLexer(). Every new text
// (beginNewText, a file being loaded) starts again as a plain document.
// Code colouring goes through applyLexer, which asks for a styled document.
//
// Very long lines (a minified file, a log without line breaks): Scintilla
// lays out a changed line whole, measuring its text in pieces, and keeps
// only pieces under 30 bytes in its position cache. A new text that holds a
// line of kLongLineBytes or more gets a styled document whose plain-text
// styles all look alike and, from the first edit on, change every few bytes,
// so that the pieces are short and their measures are found again after an
// edit; a large position cache; and lines wrapped at the window's width,
// which keeps the caret and what is typed in view. The bytes of the text
// never change for this; colouring by a lexer replaces the pieces' styles
// with its own.

#include <Qsci/qsciscintilla.h>

#include <QVariant>

#include "editor/EditorWidget.h"
#include "editor/LexerSetup.h"

namespace qm {

class ScintillaWidget : public QsciScintilla, public EditorWidget {
    Q_OBJECT
public:
    explicit ScintillaWidget(QWidget* parent = nullptr);

    // Longest surrounding text handed to an input method, in bytes either
    // side of the caret.
    static constexpr int kSurroundingBytes = 4096;
    // A line this long makes a new text use the long-line layout above.
    static constexpr EditorPos kLongLineBytes = 64 * 1024;
    // Longest piece of one style in a long-line layout, in bytes: the
    // position cache keeps the measures of pieces shorter than 30 bytes.
    static constexpr int kPieceBytes = 28;
    // The styles the pieces take turns with; they look like style 0.
    static constexpr int kPieceStyles = 3;

    // Whether the text is laid out for very long lines (see above).
    bool longLineLayout() const { return longLineLayout_; }

    // Moves the text into a document that keeps a style byte per character,
    // so that a lexer can colour it; nothing happens when the document has
    // them already. Text, caret, selection, view and the saved state stay;
    // the undo history starts afresh. Call it before a lexer is set with
    // raw messages (SCI_SETLEXER, SCI_SETILEXER): a plain document ignores
    // every style a lexer sets.
    void useStyledDocument();
    bool hasStyleBuffer() const;
    // QScintilla's own way to colour: a lexer gets a styled document first.
    void setLexer(QsciLexer* lexer = nullptr) override;

    // EditorWidget
    std::string_view textUtf8() const override;
    std::string_view rangeUtf8(EditorPos start, EditorPos end) const override;
    EditorPos textLength() const override;
    std::pair<std::string_view, std::string_view> textInTwoParts() const override;
    std::uint64_t changeCount() const override { return changeCount_; }
    void replaceAllUtf8(std::string_view utf8, UndoMode undo) override;
    void beginNewText(std::size_t expectedBytes) override;
    void appendNewText(std::string_view utf8) override;
    void endNewText() override;
    void replaceSelectionUtf8(std::string_view utf8) override;
    EditorPos caretPos() const override;
    EditorPos anchorPos() const override;
    EditorPos selectionStartPos() const override;
    EditorPos selectionEndPos() const override;
    void selectRange(EditorPos anchor, EditorPos caret) override;
    void placeCaret(EditorPos pos) override;
    void selectWholeText() override;
    LineNumber lineCount() const override;
    LineNumber lineFromPos(EditorPos pos) const override;
    EditorPos posFromLine(LineNumber line) const override;
    LineNumber topVisibleLine() const override;
    void setTopVisibleLine(LineNumber line) override;
    LineNumber linesOnScreen() const override;
    void scrollLines(LineNumber lines) override;
    void goToLine(LineNumber line) override;
    void undoEdit() override;
    void redoEdit() override;
    bool canUndoEdit() const override;
    bool canRedoEdit() const override;
    void clearUndoHistory() override;
    void markSavePoint() override;
    bool modifiedSinceSavePoint() const override;
    void setLineBreakKind(LineBreakKind kind, bool convertExisting) override;
    LineBreakKind lineBreakKind() const override;
    void setShowLineEnds(bool on) override;
    void setShowWhitespace(bool on) override;
    void setReadOnly(bool on) override;
    bool readOnly() const override;
    void takeFocus() override;
    void applyStyle(const EditorStyle& style) override;

    // Code colouring: resets every style and the lexer to the plain editor
    // of `base`, then sets the lexer, its styles and keyword sets; the
    // line-number margin keeps the look of `base`. A plain setup (lexer 0)
    // gives back the widget as it was before any lexer. Styling is left to
    // the widget's lazy lexing of what is painted, so a large text costs
    // nothing until it is scrolled through.
    void applyLexer(const LexerSetup& setup, const EditorStyle& base);
    // The Scintilla lexer in use (SCLEX_*).
    int lexer() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // After a repaint that followed a change of text, selection or scroll
    // position; contentChanged when the text itself changed.
    void displayUpdated(bool contentChanged);
    // A character was typed (not pasted or set by the program).
    void characterTyped(int character);
    void savePointReached();
    void savePointLeft();
    // Just before the text changes, in editor byte positions.
    void beforeInsert(qint64 pos, qint64 length);
    void beforeDelete(qint64 pos, qint64 length);

private:
    void onModified(int pos, int type, const char* text, int length, int linesAdded, int line, int foldNow,
                    int foldPrev, int token, int annotationLines);
    void onUpdateUi(int updated);
    void onStyleNeeded(int position);
    // After a new text: the long-line layout when the text has a line of
    // kLongLineBytes, the usual one otherwise. A plain document is replaced
    // by a styled one only when mayReplaceDocument (the undo history is empty).
    void chooseLineLayout(bool mayReplaceDocument);
    void setLongLineLayout(bool on);
    bool hasLongLine() const;
    // Gives [start, end) pieces of at most kPieceBytes whole characters,
    // each styled unlike its neighbours.
    void styleInPieces(EditorPos start, EditorPos end);
    // Text changes move the styled and the changed ranges as they move the text.
    void noteInsert(EditorPos pos, EditorPos length);
    void noteDelete(EditorPos pos, EditorPos length);
    void updateLineNumberMargin();
    void setStyle(int number, const EditorFont& font, int colour, int background);
    // Puts a new empty document with these SC_DOCUMENTOPTION_* in the view,
    // with the settings that Scintilla keeps per document carried over.
    // Returns the previous document with a reference held for the caller
    // (SCI_RELEASEDOCUMENT), or nullptr when keepPrevious is false.
    void* switchToNewDocument(int options, bool keepPrevious);
    EditorPos clampPos(EditorPos pos) const;
    bool pointsIntoBuffer(std::string_view bytes) const;

    std::uint64_t changeCount_ = 0;
    bool longLineLayout_ = false;
    int usualLayoutCache_ = 0;  // SC_CACHE_*, outside the long-line layout
    // Long-line layout: [0, styledTo_) has its pieces; [changedFrom_,
    // changedTo_) was inserted or joined by edits since the last styling
    // (changedFrom_ < 0: nothing).
    EditorPos styledTo_ = 0;
    EditorPos changedFrom_ = -1;
    EditorPos changedTo_ = -1;
    int plainLexer_ = 0;
    // The text was moved into a new document while it differed from the
    // save point, which a new document cannot know: it counts as modified
    // until the next save point is set.
    bool modifiedBeforeSwitch_ = false;
    bool showLineNumbers_ = false;
    int lineNumberExtraWidth_ = 0;
    int lineNumberMarginWidth_ = -1;
};

}  // namespace qm
