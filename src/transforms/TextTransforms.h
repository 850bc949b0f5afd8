#pragma once
// The text conversions of the "更多选项" menu, the command verbs and the batch
// generator. Every function is pure: it takes the program's ANSI (GBK) text
// or raw bytes and gives a new string, never fails and never keeps state, so
// any caller can apply it to a selection or a whole file. Any byte sequence is
// valid input (NUL bytes, a lead byte cut off at the end, foreign Base64 or
// hex characters); the rules below define every result.

#include <optional>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm::TextTransforms {

// ASCII letters only; two-byte characters (full-width letters too) are copied
// whole, their second byte never looked at.
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);

// Printable ASCII to the GBK full-width forms: space to A1A1, "~" to A1AB,
// 0x21-0x7D to A3 (b+0x80) ("$" becomes ￥). Control bytes and 0x7F stay.
std::string ToFullWidth(std::string_view text);
// The reverse, plus ☆ and ★ to "*" and the full-width macron A3FE to "~".
std::string ToHalfWidth(std::string_view text);

// The text followed directly by the first toneless reading of each GB2312
// hanzi in it (中国 -> 中国zhongguo); other characters give nothing.
std::string AppendPinyin(std::string_view text);

// The number at the start of the text (full-width digits accepted; none reads
// as 0) in Chinese numerals, two decimals at most: 105 -> 一百零五, financial
// digits 壹佰零伍; values above 9,999,999,999,999 give 溢出.
std::string ToChineseNumerals(std::string_view text, bool financialDigits);

// Character by character through OpenCC (s2t / t2s), so the byte length never
// changes; a character whose counterpart the code page cannot hold stays.
std::string SimplifiedToTraditional(std::string_view text);
std::string TraditionalToSimplified(std::string_view text);

// Through MartianTable; the first row holding a character wins.
std::string SimplifiedToMartian(std::string_view text);
std::string MartianToSimplified(std::string_view text);

// Standard alphabet with "=" padding, one line.
std::string Base64Encode(std::string_view bytes);
// Spaces (ASCII and A1A1) and CR LF pairs are skipped; a group of four stops
// at the first foreign character; a short or padded last group gives only
// the bytes it filled. All decoded bytes are returned, NULs included.
std::string Base64Decode(std::string_view text);

// "41 D6 D0": two upper-case digits per byte, one space between bytes.
std::string BytesToHexText(std::string_view bytes);
// ASCII spaces removed, then pairs from the start; a pair that is not two
// hex digits gives FF; an odd last character is ignored.
std::string HexTextToBytes(std::string_view text);

// Decoded bytes shown as text end at their first NUL.
std::string_view UpToFirstNul(std::string_view bytes);

// The menu's Base64 decoding: Base64Decode up to the first NUL.
std::string Base64DecodeToText(std::string_view text);

// "文本 >> 16进制 (<encoding>)": the ANSI text in `encoding` without a
// byte-order mark, as hex text. nullopt when the codec refuses the text
// (strict "[编码策略]"); the caller then leaves the selection alone.
// codePage 0 means the program's ANSI code page.
std::optional<std::string> TextToHexText(std::string_view ansiText, TextEncoding encoding,
                                         const CodecPolicy& policy = {}, int codePage = 0);

// "文本 << 16进制 (<encoding>)": the hex text's bytes decoded from `encoding`
// (a leading byte-order mark dropped) to ANSI text, ending at its first NUL.
std::optional<std::string> HexTextToText(std::string_view hexText, TextEncoding encoding,
                                         const CodecPolicy& policy = {}, int codePage = 0);

}  // namespace qm::TextTransforms
