#pragma once
// Which characters the document's Ansi form (code page 936) holds, and in
// how many bytes. Asked of TextCodec once for the whole BMP, so that the Ansi
// text and the widget's UTF-8 text can be walked side by side, character by
// character, instead of converting prefixes again and again.

#include <cstdint>
#include <string_view>
#include <vector>

namespace qm {

// One step over UTF-8: the code point at `at` and its length; a byte that
// starts no valid sequence is one step of its own (valid false, U+FFFD).
struct Utf8Step {
    char32_t codePoint = 0;
    int length = 1;
    bool valid = true;
};
Utf8Step decodeUtf8At(std::string_view text, size_t at);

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

    // The Ansi bytes of UTF-8 text, counted without converting it: a
    // character code page 936 lacks (and each byte that starts no valid
    // sequence) counts `lackingBytes`. For the numbers the program defines
    // in Ansi bytes; the text itself never goes through GBK for them.
    std::int64_t ansiLength(std::string_view utf8, int lackingBytes) const;

private:
    GbkCoverage();
    std::vector<std::uint8_t> lengths_;
    bool valid_ = false;
};

}  // namespace qm
