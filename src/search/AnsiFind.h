#pragma once
// Finding in the program's Ansi text: a match starts only on a character
// boundary (a byte of 0x80 or above takes the next byte with it). Whether a
// place is a boundary can only be told by walking from an earlier boundary,
// so every function takes one; callers that step through a text pass the
// previous match and the whole walk stays linear.

#include <string_view>

namespace qm {

// The first character boundary at or after `pos` (or text.size()), walking
// from `boundary`, a boundary at or before `pos`.
size_t boundaryAtOrAfter(std::string_view text, size_t pos, size_t boundary = 0);

// The first occurrence of `needle` on a character boundary at or after
// `from`; npos when there is none. `boundary` as above (at or before `from`).
size_t findAnsiFrom(std::string_view text, std::string_view needle, size_t from, size_t boundary = 0);

}  // namespace qm
