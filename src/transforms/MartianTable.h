#pragma once
// The Martian-script (火星文) table: two parallel strings of two-byte GBK
// characters; the character at byte position p of the simplified string
// corresponds to the one at p of the Martian string. Both strings may hold
// a character more than once; a lookup always takes the first occurrence.
// Generated data: tools/gen_martian_table.py.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm::MartianTable {

constexpr size_t kRows = 2826;

std::string_view simplifiedString();  // kRows * 2 bytes
std::string_view martianString();     // kRows * 2 bytes

// A two-byte character as lead << 8 | trail. The counterpart of the first
// row holding `code` in the simplified (or Martian) string, or 0 when no row
// holds it. O(1): the maps are built once on first use.
uint16_t martianOf(uint16_t code);
uint16_t simplifiedOf(uint16_t code);

}  // namespace qm::MartianTable
