#pragma once

#include <string_view>

namespace qm {

// Stored in settings and shown as a prefix ("0.ANSI" ...), so the numbers are fixed.
enum class TextEncoding : int { Ansi = 0, Utf8 = 1, Utf16Le = 2, Utf16Be = 3 };

// What a conversion does with a character the target cannot hold ("[编码策略]").
enum class EncodingStrategy : int {
    Ignore = 0,    // dropped ("//IGNORE")
    Translit = 1,  // replaced by a look-alike where iconv knows one ("//TRANSLIT")
    Strict = 2,    // the conversion fails
};

// The two settings that steer every conversion made on the user's behalf.
struct CodecPolicy {
    bool conservative = false;  // never use the fallback path
    EncodingStrategy strategy = EncodingStrategy::Ignore;
};

constexpr int kDefaultAnsiCodePage = 936;

// "ANSI", "UTF-8", "Unicode", "Unicode BE"; empty for values outside 0-3.
std::string_view encodingLabel(TextEncoding encoding);

// The byte-order mark of a Unicode encoding; empty for Ansi.
std::string_view byteOrderMark(TextEncoding encoding);

bool isValidEncoding(int value);

// The mark of `encoding` stands at the start of `bytes` (never for Ansi).
bool startsWithMark(std::string_view bytes, TextEncoding encoding);

// A NUL byte in the first 8 KiB of a byte-oriented file (UTF-16 holds NULs
// as a matter of course, so only its NUL code units count there). A mark
// of the encoding is not part of the probe.
bool looksBinary(std::string_view bytes, TextEncoding encoding);

}  // namespace qm
