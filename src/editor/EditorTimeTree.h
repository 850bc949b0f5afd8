/*
 * Lets the time tree read and restore the editor through EditorAccess, with each TimeTreeEditor
 * call forwarded to one EditorAccess call. A snapshot is written back through
 * replaceTextWithoutBookkeeping, so restoring it runs no text-changed bookkeeping.
 */
#pragma once
// Binds the time tree to the editor: TimeTreeEditor over EditorAccess.

#include "editor/EditorAccess.h"
#include "editor/TimeTreeEditor.h"

namespace qm {

class EditorTimeTree : public TimeTreeEditor {
public:
    explicit EditorTimeTree(EditorAccess& editor) : editor_(editor) {}

    // Returns a copy of the bytes, so a snapshot stays valid after the widget's text changes.
    std::string utf8Text() const override { return std::string(editor_.wholeTextUtf8()); }
    long long caretBytePosition() const override { return editor_.caretPos(); }
    // Narrows the 64-bit LineNumber to int.
    int firstVisibleLine() const override { return static_cast<int>(editor_.firstVisibleLine()); }
    void replaceTextWithoutBookkeeping(std::string_view utf8) override { editor_.replaceTextWithoutBookkeeping(utf8); }
    void focus() override { editor_.focus(); }
    void scrollDownLines(int lines) override { editor_.scrollLines(lines); }
    void setCaretBytePosition(long long position) override { editor_.setCaretPos(position); }
    void undo() override { editor_.undo(); }
    void redo() override { editor_.redo(); }
    void setSavePoint() override { editor_.setSavePoint(); }

private:
    EditorAccess& editor_;
};

}  // namespace qm
