/*
 * Returns an unchanged copy of the text followed by the PinyinTable readings of its two-byte
 * characters, found by walking whole characters with ansi::charLength so that single bytes add
 * nothing.
 */
#include "base/AnsiText.h"
#include "transforms/PinyinTable.h"
#include "transforms/TextTransforms.h"

namespace qm::TextTransforms {

std::string AppendPinyin(std::string_view text) {
    std::string readings;
    readings.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        const size_t len = ansi::charLength(text, i);
        if (len == 2)
            readings +=
                PinyinTable::reading(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
        i += len;
    }
    std::string out;
    out.reserve(text.size() + readings.size());
    out.append(text);
    out.append(readings);
    return out;
}

}  // namespace qm::TextTransforms
