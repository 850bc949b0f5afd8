#pragma once
// A document's file bytes to the editor's UTF-8 and back, counting what
// does not survive: bad bytes on the way in, characters the target cannot
// hold on the way out. Nothing is dropped silently; every loss is counted
// so the window can ask before it reaches the disk.

#include <cstddef>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

struct DecodedDocument {
    std::string utf8;
    // Bytes that were not valid in the encoding; each became one U+FFFD
    // (a UTF-16 code unit counts as its two bytes and one character).
    std::size_t badBytes = 0;
};

struct EncodedDocument {
    std::string bytes;  // without a mark
    // Characters the target could not hold; each became "?".
    std::size_t lostCharacters = 0;
    bool ok = false;  // false only when the charset is unknown to the system
};

// The charset that stands for an encoding (the code page's for Ansi).
std::string documentCharset(TextEncoding encoding, int codePage);

// `bytes` without their mark.
DecodedDocument decodeDocument(std::string_view bytes, TextEncoding encoding, int codePage);
EncodedDocument encodeDocument(std::string_view utf8, TextEncoding encoding, int codePage);

// The mark of `encoding` stands at the start of `bytes`.
bool startsWithMark(std::string_view bytes, TextEncoding encoding);

// A NUL byte in the first 8 KiB of a byte-oriented file (UTF-16 holds NULs
// as a matter of course, so only its NUL code units count there).
bool looksBinary(std::string_view bytes, TextEncoding encoding);

}  // namespace qm
