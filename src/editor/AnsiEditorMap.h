#pragma once
// Maps byte offsets of the document's Ansi text to byte offsets of the
// widget's UTF-8 text it was converted from, so that a match found in the
// Ansi text is selected at the right place in the widget.
//
// The two texts are walked side by side, one character at a time, with the
// byte counts GbkCoverage gives; a character that code page 936 lacks stands
// for one "?" or for nothing, whichever the conversion did. The walk is
// checked against the Ansi text once, when the map is first used; texts it
// does not fit (the codec took another path) are mapped by converting the
// Ansi prefix back to UTF-8, which is exact wherever the Ansi text holds
// every character.
//
// Lookups continue from the previous one and from checkpoints every few
// kilobytes, so stepping through all matches of a text costs one walk.

#include <string_view>
#include <vector>

#include "codec/TextEncoding.h"
#include "editor/EditorUnits.h"

namespace qm {

class AnsiEditorMap {
public:
    // At a place where lacking characters were dropped: a match start maps
    // after them, a match end before them.
    enum class Side { Start, End };
    enum class Mode { Unchecked, Walk, Prefix };

    // Forgets everything; the next lookup checks the pair it is given.
    // `policy` is used for the conversions of the prefix mode.
    void reset(const CodecPolicy& policy = {});

    // The editor offset of the Ansi offset (0-based). An offset inside a
    // double-byte character maps to that character's start; offsets at or
    // beyond the end map to the end. The texts must be the same pair on
    // every call until reset().
    EditorPos editorOffset(std::string_view utf8, std::string_view ansi, size_t ansiOffset, Side side);

    Mode mode() const { return mode_; }

private:
    struct State {
        size_t ansi = 0;
        size_t utf8 = 0;
    };
    enum class Lacking { Question, Dropped };
    // One character of the UTF-8 text and the Ansi bytes it became.
    struct Unit {
        enum Kind { Ascii, Held, Missing };
        int utf8Length = 1;
        int ansiLength = 1;
        Kind kind = Ascii;
    };

    bool check(std::string_view utf8, std::string_view ansi, Lacking lacking);
    State walkTo(std::string_view utf8, State state, size_t target, Side side) const;
    Unit unitAt(std::string_view utf8, size_t at) const;
    EditorPos prefixOffset(std::string_view ansi, size_t ansiOffset);

    CodecPolicy policy_{};
    Mode mode_ = Mode::Unchecked;
    Lacking lacking_ = Lacking::Question;
    size_t bomLength_ = 0;
    State cursor_{};
    std::vector<State> checkpoints_;
};

}  // namespace qm
