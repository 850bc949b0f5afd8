#pragma once
// Character indices of the widget's UTF-8 text. A character is one UTF-8
// sequence, sized by its lead byte alone: below C0 one byte, C0-DF two,
// E0-EF three, F0-F7 four (a character outside the BMP is one character
// too). A position beyond the end of the text converts to 0.

#include <string_view>

#include "editor/EditorUnits.h"

namespace qm {

inline bool isUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes of the sequence that starts with `lead` (1 to 4).
inline int utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

CharIndex charIndexFromEditorPos(std::string_view utf8, EditorPos pos);
EditorPos editorPosFromCharIndex(std::string_view utf8, CharIndex index);

}  // namespace qm
