/*
 * Converts between widget byte positions and character indices by stepping through sequences with
 * utf8SequenceLength from the text's start, so each call takes time linear in the position.
 */
#include "editor/CharIndex.h"

#include <algorithm>

namespace qm {

CharIndex charIndexFromEditorPos(std::string_view utf8, EditorPos pos) {
    if (pos < 0 || static_cast<size_t>(pos) > utf8.size()) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t end = static_cast<size_t>(pos);
    CharIndex index = 0;
    // A position inside a sequence counts that sequence: pos 1 in C3 A9 41 advances at to 2 and
    // gives index 1.
    for (size_t at = 0; at < end; ++index) at += static_cast<size_t>(utf8SequenceLength(bytes[at]));
    return index;
}

EditorPos editorPosFromCharIndex(std::string_view utf8, CharIndex index) {
    if (index < 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t at = 0;
    for (CharIndex n = 0; n < index; ++n) {
        if (at >= utf8.size()) return 0;
        at += static_cast<size_t>(utf8SequenceLength(bytes[at]));
    }
    // A sequence cut off by the end of the text still ends there.
    return static_cast<EditorPos>(std::min(at, utf8.size()));
}

}  // namespace qm
