#pragma once
// Which characters the document's Ansi form (code page 936) holds, and in
// how many bytes. Asked of TextCodec once for the whole BMP, so that the Ansi
// text and the widget's UTF-8 text can be walked side by side, character by
// character, instead of converting prefixes again and again.

#include <cstdint>
#include <vector>

namespace qm {

class GbkCoverage {
public:
    static const GbkCoverage& instance();

    // False when the codec's answer could not be read character by character;
    // callers then fall back to converting text.
    bool valid() const { return valid_; }

    // Ansi bytes of the code point: 1 for ASCII, 2 for a GBK character, 0 when
    // code page 936 lacks it (every code point outside the BMP).
    int ansiLength(char32_t codePoint) const {
        if (codePoint < 0x80) return 1;
        if (codePoint >= lengths_.size()) return 0;
        return lengths_[codePoint];
    }

private:
    GbkCoverage();
    std::vector<std::uint8_t> lengths_;
    bool valid_ = false;
};

}  // namespace qm
