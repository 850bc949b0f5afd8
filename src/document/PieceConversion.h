#pragma once
// Converting a long text piece by piece, so that a large file never needs
// all of its intermediate forms in memory at once.
//
// TextCodec::convert treats a leading byte-order mark of its input as a mark
// and drops it. That is right for the start of a file, but a piece cut from
// the middle of a text may begin with the same bytes as real text (GBK
// "锘" is EF BB, UTF-16LE U+FEFF is FF FE); convertPiece keeps them.

#include <cstddef>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

// The largest cut at or before `wanted` (clamped to the text's size) that
// does not fall inside a character of `encoding`, so that both sides convert
// on their own exactly as they would together. Ansi cuts prefer the place
// after a byte below 0x40, which is never the trail byte of a double-byte
// code page; a run without one is walked from the start with the program's
// lead-byte rule. Returns 0 only when no character ends at or before `wanted`.
std::size_t characterBoundary(std::string_view text, std::size_t wanted, TextEncoding encoding);

// Converts a piece between encodings with no mark in the result and no mark
// taken from the input. codePage applies to the Ansi side.
std::string convertPiece(std::string_view piece, TextEncoding from, TextEncoding to, int codePage,
                         const CodecPolicy& policy);

}  // namespace qm
