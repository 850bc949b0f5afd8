#pragma once
// The text conversions of TextTransforms on the editor's UTF-8 text. The
// conversions themselves are defined on GBK characters (their tables are
// GBK tables); here they run over the stretches of text that GBK holds, and
// every character GBK lacks (emoji, Hangul, rare CJK, many Latin letters)
// passes through unchanged, so no transform ever loses a character.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm::UnicodeTransforms {

// `ansiTransform` applied to each stretch of characters that GBK holds
// (given as GBK, its result read back as GBK); the other characters, and
// bytes that are not UTF-8, stay as they are.
std::string byStretches(std::string_view utf8, const std::function<std::string(std::string_view ansi)>& ansiTransform);

std::string ToUpperAscii(std::string_view utf8);
std::string ToLowerAscii(std::string_view utf8);
std::string ToFullWidth(std::string_view utf8);
std::string ToHalfWidth(std::string_view utf8);
// The text followed by the readings of every GB2312 hanzi in it.
std::string AppendPinyin(std::string_view utf8);
// The number at the start of the text in Chinese numerals.
std::string ToChineseNumerals(std::string_view utf8, bool financialDigits);
std::string SimplifiedToTraditional(std::string_view utf8);
std::string TraditionalToSimplified(std::string_view utf8);
std::string SimplifiedToMartian(std::string_view utf8);
std::string MartianToSimplified(std::string_view utf8);

// Base64 of the text's ANSI bytes when GBK holds all of it (what the
// command always gave), of its UTF-8 bytes otherwise, so that nothing is
// lost; decoding takes bytes that are valid UTF-8 with a byte of 0x80 or
// more as UTF-8 and everything else as ANSI, and ends at the first NUL.
std::string Base64Encode(std::string_view utf8);
std::string Base64DecodeToText(std::string_view text);

// "文本 >> 16进制": the text in `encoding` (no mark) as hex text; nothing
// when the codec refuses it (strict "[编码策略]"). The ANSI form is the
// user's explicit choice of bytes, so there characters GBK lacks follow
// the strategy.
std::optional<std::string> TextToHexText(std::string_view utf8, TextEncoding encoding, const CodecPolicy& policy,
                                         int codePage);
// "文本 << 16进制": the bytes decoded from `encoding` to UTF-8, up to the first NUL.
std::optional<std::string> HexTextToText(std::string_view hexText, TextEncoding encoding, const CodecPolicy& policy,
                                         int codePage);

}  // namespace qm::UnicodeTransforms
