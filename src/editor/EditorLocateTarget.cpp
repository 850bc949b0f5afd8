/*
 * Adapts EditorAccess to LocateTarget by forwarding each call; positions are the widget's byte
 * offsets, and changes go through replaceSelectionUtf8 and setTextUtf8, so the bookkeeping runs.
 */
#include "editor/EditorLocateTarget.h"

#include "editor/EditorAccess.h"

namespace qm {

std::string_view EditorLocateTarget::textUtf8() {
    return editor_.wholeTextUtf8();
}

std::int64_t EditorLocateTarget::selectionStart() {
    return editor_.selectionStartPos();
}

void EditorLocateTarget::select(std::int64_t anchor, std::int64_t caret) {
    editor_.focus();
    editor_.selectRange(anchor, caret);
}

void EditorLocateTarget::replaceSelectionUtf8(std::string_view utf8) {
    editor_.replaceSelectionUtf8(utf8);
}

void EditorLocateTarget::setWholeTextUtf8(std::string_view utf8) {
    editor_.setTextUtf8(utf8);
}

}  // namespace qm
