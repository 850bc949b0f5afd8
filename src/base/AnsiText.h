#pragma once
// Byte-string helpers for the program's own text, which is ANSI (GBK):
// a byte of 0x80 or above takes the next byte with it, so every walk here
// steps over whole characters and never matches inside one.

#include <string>
#include <string_view>
#include <vector>

namespace qm::ansi {

inline bool isLeadByte(unsigned char c) {
    return c >= 0x80;
}

// Length in bytes of the character starting at text[pos] (1 or 2; 1 for a
// lead byte cut off by the end of the text).
inline size_t charLength(std::string_view text, size_t pos) {
    if (isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) return 2;
    return 1;
}

// Position of the first occurrence of `needle` at a character boundary at or
// after `from`, or npos.
size_t find(std::string_view text, std::string_view needle, size_t from = 0);

// Splits at a single-byte separator that stands on a character boundary.
// Like the platform's Split, "a]" gives {"a", ""} unless dropTrailingEmpty.
std::vector<std::string> split(std::string_view text, char separator, bool dropTrailingEmpty = false);

// Splits at every occurrence of `separator` (at character boundaries).
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Splits at every occurrence of the bytes, ignoring character boundaries.
// For separators such as CR LF that can never be a trail byte this is the
// same split for valid text, and a stray lead byte before a line break
// cannot swallow the break.
std::vector<std::string> splitBytes(std::string_view text, std::string_view separator);

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// ASCII letters folded to upper case; double-byte characters left alone.
std::string upperAscii(std::string_view text);

// Leading-number conversion: optional blanks, optional sign, digits; no digits gives 0.
long long leadingNumber(std::string_view text);

}  // namespace qm::ansi
