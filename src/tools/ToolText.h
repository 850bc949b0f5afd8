#pragma once
// Small pieces the line tools share. Texts are UTF-8; lengths and positions
// that a user sees are UTF-16 code units, as the program's string functions
// count them, but a cut never falls between the two halves of a surrogate
// pair: a character outside the BMP always stays whole.

#include <unicode/unistr.h>

#include <string>
#include <string_view>
#include <vector>

namespace qm::tooltext {

// Lines at CR LF, LF and a lone CR; the empty text is one empty line.
std::vector<std::string_view> splitLines(std::string_view text);
// Joined by `lineBreak` (the text's own kind, linebreaks::firstOf).
std::string joinLines(const std::vector<std::string_view>& lines, std::string_view lineBreak = "\r\n");
std::string joinLines(const std::vector<std::string>& lines, std::string_view lineBreak = "\r\n");

// Non-overlapping occurrences, compared exactly; an empty needle counts 0.
long long countOccurrences(std::string_view text, std::string_view needle);

// UTF-16 code units of UTF-8 text (a malformed byte counts as one unit,
// as ICU turns it into U+FFFD).
long long utf16Length(std::string_view utf8);

icu::UnicodeString toUnicode(std::string_view utf8);
std::string toUtf8(const icu::UnicodeString& text);

// An index moved forward out of the middle of a surrogate pair, clamped to
// [0, length].
int32_t wholeCharacterIndex(const icu::UnicodeString& text, long long index);

// A decimal number at the start of the text after spaces; none reads as 0
// (the way the windows' number boxes have always been read).
long long readInteger(std::string_view text);

}  // namespace qm::tooltext
