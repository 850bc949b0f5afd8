#pragma once
// Editing commands that the keyboard, the toolbar and the menus share:
// stepping through the time tree (or the widget's own history while the
// tree is paused) and moving the selection by one character.

#include "editor/EditorAccess.h"
#include "editor/TimeTree.h"

namespace qm {

class EditCommands {
public:
    EditCommands(EditorAccess& editor, TimeTree& timeTree, TimeTreeEditor& timeTreeEditor)
        : editor_(editor), timeTree_(timeTree), timeTreeEditor_(timeTreeEditor) {}

    // "时间后退" (Alt+Left): while the tree is paused, the widget's own undo.
    void timeBack();
    // "时间前进" (Alt+Right): while the tree is paused, the widget's own redo.
    void timeForward();

    // Alt+D / Alt+A: start and end of the selection both move one character.
    void moveSelectionRight();
    void moveSelectionLeft();

private:
    void moveSelection(int direction);

    EditorAccess& editor_;
    TimeTree& timeTree_;
    TimeTreeEditor& timeTreeEditor_;
};

}  // namespace qm
