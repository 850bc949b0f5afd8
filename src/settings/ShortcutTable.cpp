#include "settings/ShortcutTable.h"

#include "base/AnsiText.h"

namespace qm {

const std::array<int, 13>& ShortcutTable::allowedKeys() {
    static const std::array<int, 13> keys{81, 87, 69, 82, 65, 83, 68, 70, 112, 113, 114, 115, 116};
    return keys;
}

std::string ShortcutTable::keyName(int keyCode) {
    if (keyCode >= 112 && keyCode <= 123) return "F" + std::to_string(keyCode - 111);
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) return std::string(1, char(keyCode));
    return {};
}

ShortcutTable ShortcutTable::parse(std::string_view value) {
    ShortcutTable table;
    std::vector<std::string> pieces = ansi::split(value, ',');
    // The list is split into at most 20 pieces (the 20th keeps the rest, and
    // its leading number is what counts); fewer pieces switch every shortcut off.
    if (pieces.size() < static_cast<size_t>(kEntries)) return table;
    for (int i = 0; i < kEntries; ++i) table.entries_[i] = static_cast<int>(ansi::leadingNumber(pieces[i]));
    return table;
}

std::string ShortcutTable::serialize() const {
    std::string out;
    for (int i = 0; i < kEntries; ++i) {
        if (i) out += ',';
        out += std::to_string(entries_[i]);
    }
    return out;
}

}  // namespace qm
