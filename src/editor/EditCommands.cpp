#include "editor/EditCommands.h"

namespace qm {

void EditCommands::timeBack() {
    if (timeTree_.paused())
        editor_.undo();
    else
        timeTree_.back(timeTreeEditor_);
}

void EditCommands::timeForward() {
    if (timeTree_.paused())
        editor_.redo();
    else
        timeTree_.forward(timeTreeEditor_);
}

void EditCommands::moveSelectionRight() {
    moveSelection(+1);
}
void EditCommands::moveSelectionLeft() {
    moveSelection(-1);
}

void EditCommands::moveSelection(int direction) {
    CharIndex start = editor_.selectionStartChar();
    CharIndex end = editor_.selectionEndChar();
    if (direction < 0 && start == 0) return;
    // Past the end the widget clamps; the selection keeps its length in characters.
    editor_.selectChars(start + direction, end + direction);
}

}  // namespace qm
