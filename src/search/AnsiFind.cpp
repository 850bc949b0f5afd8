/*
 * Finds byte strings in Ansi text only where a character starts, by walking character lengths
 * forward from a known boundary to each candidate position.
 */
#include "search/AnsiFind.h"

#include <algorithm>

#include "base/AnsiText.h"

namespace qm {

size_t boundaryAtOrAfter(std::string_view text, size_t pos, size_t boundary) {
    // A hint beyond `pos` cannot be trusted, so the walk starts again from the beginning of the
    // text.
    if (boundary > pos) boundary = 0;
    while (boundary < pos && boundary < text.size()) boundary += ansi::charLength(text, boundary);
    return std::min(boundary, text.size());
}

size_t findAnsiFrom(std::string_view text, std::string_view needle, size_t from, size_t boundary) {
    if (from > text.size()) return std::string_view::npos;
    size_t at = boundaryAtOrAfter(text, from, boundary);
    if (needle.empty()) return at;
    for (;;) {
        const size_t hit = text.find(needle, at);
        if (hit == std::string_view::npos) return hit;
        // The walk continues from the previous boundary rather than from 0, and a hit in
        // mid-character makes the next find start at the boundary after it.
        at = boundaryAtOrAfter(text, hit, at);
        if (at == hit) return hit;
        // The hit began inside a character; look again from the next boundary.
    }
}

}  // namespace qm
