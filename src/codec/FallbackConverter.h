#pragma once
// The second conversion path, used when iconv gives nothing for non-empty
// input. It stands in for the platform's code-page routines: same results
// for valid input, replacement characters instead of failure for the rest.

#include <string>
#include <string_view>

namespace qm::codec {

// Ansi (in the given code page's charset) or UTF-8 to UTF-16LE without a
// mark. NUL bytes are converted like any other character. Undecodable
// sequences become U+FFFD.
std::string ansiToWide(std::string_view input, const std::string& charset);
std::string utf8ToWide(std::string_view input);

// UTF-16LE to UTF-8 or to a code page's charset (an odd last byte is
// dropped; NUL units are text). Characters the target cannot hold become
// "?" (UTF-8: lone surrogates become U+FFFD).
std::string wideToUtf8(std::string_view utf16le);
std::string wideToCharset(std::string_view utf16le, const std::string& charset);

// Exchanges the bytes of every pair; an odd last byte is dropped.
std::string byteSwap(std::string_view input);

}  // namespace qm::codec
