/*
 * Adapts EditorAccess to ReplaceTarget by choosing between the regex and the plain find, which
 * share one find position, and by forwarding selection and text changes so the bookkeeping runs.
 * Both finds are called with noSelect false, so a match found here always takes the focus and is
 * selected.
 */
#include "editor/EditorSearchTarget.h"

#include "editor/EditorAccess.h"
#include "settings/SettingsStore.h"

namespace qm {

std::string EditorSearchTarget::selectedTextUtf8() {
    return std::string(editor_.rangeUtf8(editor_.selectionStartPos(), editor_.selectionEndPos()));
}

bool EditorSearchTarget::findNext(std::string_view patternUtf8, bool regex, bool ignoreCase) {
    // ignoreCase is passed on only to the plain find.
    if (regex) return editor_.findNextRegex(patternUtf8, false).found();
    return editor_.findNext(patternUtf8, ignoreCase, false).found();
}

void EditorSearchTarget::setFindPosition(std::int64_t position) {
    editor_.setFindPosition(position);
}

std::string_view EditorSearchTarget::textUtf8() {
    return editor_.wholeTextUtf8();
}

void EditorSearchTarget::select(std::int64_t start, std::int64_t end) {
    editor_.focus();
    editor_.selectRange(start, end);
}

bool EditorSearchTarget::hasSelection() {
    // Only an end past the start counts, so an empty selection at the caret gives false.
    return editor_.selectionEndPos() > editor_.selectionStartPos();
}

void EditorSearchTarget::replaceSelectionUtf8(std::string_view utf8) {
    editor_.replaceSelectionUtf8(utf8);
}

void EditorSearchTarget::setWholeTextUtf8(std::string_view utf8) {
    editor_.setTextUtf8(utf8);
}

}  // namespace qm
