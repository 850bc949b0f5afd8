#pragma once
// Line-merge paste: two texts joined line by line.

#include <string>
#include <string_view>

namespace qm {

// Both texts are split into lines at CR LF. Line i of the result is line i
// of `first` followed directly by line i of `second`, up to the shorter
// count; the remaining lines of the longer text follow unchanged; lines are
// joined with CR LF (none after the last). Lines 1,2,3 and a,b give 1a,2b,3.
std::string LineMerge(std::string_view first, std::string_view second);

}  // namespace qm
