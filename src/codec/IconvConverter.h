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

// Converts as much as possible: each input byte (UTF-16: code unit) that
// cannot be decoded and each character the target cannot hold is replaced
// by `replacement` (target bytes, may be empty; a Unicode target keeps
// U+FFFD for undecodable input) and the conversion goes on at the next one.
// Returns false only when iconv cannot open the pair.
bool iconvConvertLossy(const std::string& fromCharset, const std::string& toCharset, std::string_view input,
                       std::string_view replacement, std::string& out);

// Decoding that never stops: every byte (every code unit for UTF-16) that
// starts no valid sequence becomes one U+FFFD and decoding goes on at the
// next one. Appends UTF-8 to `out` and adds the bad bytes to `badBytes`.
// False only when iconv cannot open the charset.
bool decodeToUtf8(const std::string& fromCharset, std::string_view input, std::string& out, size_t& badBytes);

// UTF-8 alone, without iconv (the same rules: shortest forms only, no
// surrogates, nothing past U+10FFFF).
void decodeUtf8(std::string_view input, std::string& out, size_t& badBytes);
bool isValidUtf8(std::string_view input);
// Length of the valid UTF-8 sequence at `pos`, or 0 when none starts there.
size_t utf8SequenceLength(std::string_view input, size_t pos);

enum class LossRule {
    Drop,       // the character is left out
    LookAlike,  // iconv's transliteration ("?" where it knows none)
    Fail,       // the encoding fails
    Replace,    // the given replacement (target bytes)
};

// UTF-8 to `toCharset` (a plain name, no "//" suffix). A character the
// target cannot hold, or a byte of `utf8` that is not valid UTF-8, is
// handled by `rule` and counted in `lost`. False when iconv cannot open the
// charset or `rule` is Fail and something was lost; `out` is then left as it was.
bool encodeFromUtf8(const std::string& toCharset, std::string_view utf8, LossRule rule, std::string& out, size_t& lost,
                    std::string_view replacement = {});

// The same two done by iconv alone, whatever the charset: what GBK's tables
// replay, and the measure they are held to.
bool iconvDecodeToUtf8(const std::string& fromCharset, std::string_view input, std::string& out, size_t& badBytes);
bool iconvEncodeFromUtf8(const std::string& toCharset, std::string_view utf8, LossRule rule, std::string& out,
                         size_t& lost, std::string_view replacement = {});

}  // namespace qm::codec
