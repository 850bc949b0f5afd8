#pragma once
// Thin wrapper over glibc iconv: whole buffers, growing output.

#include <string>
#include <string_view>

namespace qm::codec {

// Converts all of `input`, appending to `out`. False when iconv cannot open
// the pair or reports any failure (invalid or unconvertible input, a
// truncated sequence at the end); `out` is then left as it was.
bool iconvConvert(const std::string& fromCharset, const std::string& toCharset, std::string_view input,
                  std::string& out);

// Converts as much as possible: an input sequence that cannot be decoded or
// a character the target cannot hold is replaced by `replacement` (may be
// empty) and the conversion goes on. `fromUtf8` lets it skip whole UTF-8
// sequences; otherwise a byte of 0x80 or above takes the next byte with it.
// Returns false only when iconv cannot open the pair.
bool iconvConvertLossy(const std::string& fromCharset, const std::string& toCharset, std::string_view input,
                       std::string_view replacement, std::string& out);

}  // namespace qm::codec
