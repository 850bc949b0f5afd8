#pragma once
// What the time tree needs from the editor widget. The main window binds it
// to EditorAccess; tests may bind it to any genuine in-memory editor.

#include <string>
#include <string_view>

namespace qm {

class TimeTreeEditor {
public:
    virtual ~TimeTreeEditor() = default;

    // The whole text as UTF-8 bytes, the caret as an editor byte position and
    // the first visible line (0-based), as the text-changed bookkeeping records them.
    virtual std::string utf8Text() const = 0;
    virtual long long caretBytePosition() const = 0;
    virtual int firstVisibleLine() const = 0;

    // Replaces the whole text with the bytes as they are: no conversion, no
    // saved-flag or time-tree bookkeeping.
    virtual void replaceTextWithoutBookkeeping(std::string_view utf8) = 0;
    virtual void focus() = 0;
    virtual void scrollDownLines(int lines) = 0;
    virtual void setCaretBytePosition(long long position) = 0;

    // The widget's own history.
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void setSavePoint() = 0;
};

}  // namespace qm
