#pragma once
// GBK (code page 936) to and from UTF-8 through tables learnt from iconv.
//
// glibc's GBK converter does its work one character at a time behind a
// generic loop, which makes it the slowest step of reading and writing
// Chinese files. Its GBK is stateless: what a position decodes to depends
// only on the byte there and the one after it, and what a character encodes
// to depends on nothing around it. So iconv is asked once, per process, for
// every single byte, every byte pair and every BMP character, and the
// answers are replayed. Whatever the tables cannot decide goes to iconv,
// so the results stay byte for byte those of the iconv path.

#include <string>
#include <string_view>

#include "codec/IconvConverter.h"

namespace qm::codec {

// The charset names that take the tables (as the program spells them).
bool isGbkCharset(std::string_view charset);

// decodeToUtf8() for GBK. False when the tables could not be learnt (iconv
// has no GBK, or answered in a way a table cannot replay); `out` and
// `badBytes` are then untouched and the caller asks iconv.
bool gbkDecodeToUtf8(std::string_view input, std::string& out, size_t& badBytes);

// encodeFromUtf8() for GBK, with the same results and the same meaning of
// the return value, except that it also returns false, leaving `out` and
// `lost` untouched, when the tables could not be learnt; `usable` tells
// which (true: the result is the answer).
bool gbkEncodeFromUtf8(std::string_view utf8, LossRule rule, std::string& out, size_t& lost,
                       std::string_view replacement, bool& usable);

}  // namespace qm::codec
