/*
 * Turns the two parallel generated strings into two 65536-entry code maps, one for each direction.
 * Each map is built once, on the first lookup in its direction, and after that a lookup is a
 * single array read.
 */
#include "transforms/MartianTable.h"

#include <array>

namespace qm::MartianTable {
namespace {

#include "transforms/data/martian_table.inc"

// The literals carry a terminating NUL, hence the -1; both strings must hold exactly kRows
// two-byte codes.
static_assert(sizeof(kMartianSimplified) - 1 == kRows * 2);
static_assert(sizeof(kMartianLookalike) - 1 == kRows * 2);

using CodeMap = std::array<uint16_t, 65536>;

uint16_t codeAt(std::string_view table, size_t pos) {
    return static_cast<uint16_t>(static_cast<unsigned char>(table[pos]) << 8 |
                                 static_cast<unsigned char>(table[pos + 1]));
}

// Walks the rows in order and keeps only the first row of each source
// character, which is the table's lookup rule.
CodeMap buildMap(std::string_view from, std::string_view to) {
    CodeMap map{};
    for (size_t pos = 0; pos + 1 < from.size(); pos += 2) {
        uint16_t& slot = map[codeAt(from, pos)];
        // Zero marks an empty slot, so a later row with the same source code never overwrites the
        // first row's counterpart.
        if (slot == 0) slot = codeAt(to, pos);
    }
    return map;
}

}  // namespace

std::string_view simplifiedString() {
    return {kMartianSimplified, kRows * 2};
}
std::string_view martianString() {
    return {kMartianLookalike, kRows * 2};
}

uint16_t martianOf(uint16_t code) {
    static const CodeMap map = buildMap(simplifiedString(), martianString());
    return map[code];
}

uint16_t simplifiedOf(uint16_t code) {
    static const CodeMap map = buildMap(martianString(), simplifiedString());
    return map[code];
}

}  // namespace qm::MartianTable
