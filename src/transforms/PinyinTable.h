#pragma once
// First Mandarin reading of each GB2312 hanzi (B0A1-F7FE), toneless, with
// u-umlaut written u. Generated data: tools/gen_pinyin_table.py.

#include <string_view>

namespace qm::PinyinTable {

// The reading of the two-byte character lead/trail, or empty when it is not
// a GB2312 hanzi position or the position has no reading.
std::string_view reading(unsigned char lead, unsigned char trail);

}  // namespace qm::PinyinTable
