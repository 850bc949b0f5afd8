/*
 * Looks up the pinyin of a GB2312 hanzi through a flat index table, which points into a table of
 * syllables.
 */
#include "transforms/PinyinTable.h"

namespace qm::PinyinTable {
namespace {

#include "transforms/data/pinyin_table.inc"

constexpr unsigned char kFirstLead = 0xB0, kLastLead = 0xF7;
constexpr unsigned char kFirstTrail = 0xA1, kLastTrail = 0xFE;
constexpr int kTrails = kLastTrail - kFirstTrail + 1;

static_assert(sizeof(kPinyinReadingIndex) / sizeof(kPinyinReadingIndex[0]) == (kLastLead - kFirstLead + 1) * kTrails);

}  // namespace

std::string_view reading(unsigned char lead, unsigned char trail) {
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return {};
    // The index is row-major, with 94 trails per lead: B0A1 gives entry 0 and B1A1 gives entry 94.
    return kPinyinSyllables[kPinyinReadingIndex[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)]];
}

}  // namespace qm::PinyinTable
