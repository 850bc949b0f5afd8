/*
 * Holds the fixed code-page table, built once on first call and shared by reference. It also
 * builds each entry's list label and maps a code-page number to its row in that table.
 */
#include "settings/CodePageList.h"

#include "codec/TextCodec.h"

namespace qm {

const std::array<CodePageEntry, 11>& CodePageList::entries() {
    static const std::array<CodePageEntry, 11> table{{
        {20127, "ASCII"},
        {20936, "GB2312"},
        {936, "GBK"},
        {10002, "BIG5"},
        {932, "SHIFT_JIS"},
        {65001, "UTF-8"},
        {99916, "UTF-16"},
        {999162, "UTF-16BE"},
        {999161, "UTF-16LE"},
        {28591, "ISO-8859-1"},
        {949, "EUC-KR"},
    }};
    return table;
}

std::string CodePageList::label(const CodePageEntry& entry) {
    std::string text = std::to_string(entry.number) + " " + entry.name;
    // Example: the entry {936, "GBK"} gives "936 GBK" followed by the marker's Ansi bytes, and
    // every other entry gets no marker.
    if (entry.number == kDefaultCodePage) text += ansiLiteral("(默认)");
    return text;
}

int CodePageList::indexOf(int codePage) {
    const auto& table = entries();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].number == codePage) return static_cast<int>(i);
    return -1;
}

}  // namespace qm
