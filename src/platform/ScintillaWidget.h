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
// Documents keep their style bytes: code colouring chooses a lexer after a
// document is loaded, and a document created without styles could not be
// coloured without loading it again. Lexers are set only through
// applyLexer, so a change in how documents keep styles is made there.

#include <QVariant>
#include <Qsci/qsciscintilla.h>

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

    // EditorWidget
    std::string_view textUtf8() const override;
    std::string_view rangeUtf8(EditorPos start, EditorPos end) const override;
    EditorPos textLength() const override;
    std::uint64_t changeCount() const override { return changeCount_; }
    void replaceAllUtf8(std::string_view utf8, UndoMode undo) override;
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
    void updateLineNumberMargin();
    void setStyle(int number, const EditorFont& font, int colour, int background);
    EditorPos clampPos(EditorPos pos) const;
    bool pointsIntoBuffer(std::string_view bytes) const;

    std::uint64_t changeCount_ = 0;
    int plainLexer_ = 0;
    bool showLineNumbers_ = false;
    int lineNumberExtraWidth_ = 0;
    int lineNumberMarginWidth_ = -1;
};

}  // namespace qm
