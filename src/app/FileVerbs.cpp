/*
 * Computes a file's new bytes for each file verb without touching the file itself. Each method
 * takes the current bytes, plus the clipboard text when pasting, and returns a VerbResult holding
 * either the replacement content or a refusal message. Most methods detect the encoding with the
 * stored rule and work through UTF-8 or Ansi text with the stored code page and policy. They
 * refuse instead of writing when the input is not valid text, a character cannot be represented,
 * or a non-empty file would come out empty.
 */
#include "app/FileVerbs.h"

#include <algorithm>
#include <vector>

#include "codec/IconvConverter.h"
#include "codec/TextCodec.h"
#include "transforms/TextTransforms.h"

namespace qm {
namespace {

// The Windows code pages of the three character sets (Big5 and Shift-JIS
// with the vendor extensions that Windows files carry).
const char* charsetName(ChineseCharset charset) {
    // Any value outside the three cases falls through to GBK below.
    switch (charset) {
        case ChineseCharset::Gbk:
            return "GBK";
        case ChineseCharset::Big5:
            return "CP950";
        case ChineseCharset::ShiftJis:
            return "CP932";
    }
    return "GBK";
}

// Splits on CRLF only, so a lone LF stays inside its line. Empty text gives no lines and a
// trailing CRLF adds no empty line: "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n" gives just
// "a".
std::vector<std::string_view> crlfLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The name a message gives an encoding: the charset for Ansi.
std::string encodingName(TextEncoding encoding, int codePage) {
    if (encoding == TextEncoding::Ansi) {
        // A code page of zero or less means the default Ansi code page; a page with no known
        // charset name is shown as ANSI.
        std::string name = TextCodec::charsetName(codePage > 0 ? codePage : kDefaultAnsiCodePage);
        return name.empty() ? "ANSI" : name;
    }
    return std::string(encodingLabel(encoding));
}

std::string invalidText(const std::string& encoding, size_t badBytes) {
    return "文件不是有效的 " + encoding + " 文本（" + std::to_string(badBytes) + " 个无效字节），未做改动";
}

std::string cannotHold(const std::string& encoding) {
    return "有字符无法用 " + encoding + " 表示，编码策略为“中止”，未做改动";
}

const std::string kNothingLeft = "转换结果为空，未做改动";

// Names the characters the charset lacks (the first few, each once), so the
// refusal says exactly what stands in the way.
std::string lackingCharacters(const char* charset, std::string_view utf8) {
    // The loop keeps running while at most kNamed characters are collected, so one extra is found
    // whenever there are more, and that extra one adds the trailing ellipsis.
    constexpr size_t kNamed = 10;
    std::vector<std::string> lacking;
    for (size_t at = 0; at < utf8.size() && lacking.size() <= kNamed;) {
        // At least one byte is taken, so a malformed sequence cannot stall the loop.
        const size_t length = std::max<size_t>(codec::utf8SequenceLength(utf8, at), 1);
        const std::string character(utf8.substr(at, length));
        at += length;
        // ASCII is never tested, and a character already listed is skipped, so each name appears
        // once.
        if (static_cast<unsigned char>(character[0]) < 0x80 ||
            std::find(lacking.begin(), lacking.end(), character) != lacking.end())
            continue;
        std::string out;
        size_t lost = 0;
        // Each character is encoded alone with the failing loss rule; a failed call or any lost
        // character marks it as lacking.
        if (!codec::encodeFromUtf8(charset, character, codec::LossRule::Fail, out, lost) || lost > 0)
            lacking.push_back(character);
    }
    std::string names;
    for (size_t i = 0; i < std::min(kNamed, lacking.size()); ++i) names += (i ? " " : "") + lacking[i];
    if (lacking.size() > kNamed) names += " …";
    return "有字符无法用 " + std::string(charset) + " 表示（" + names + "），未做改动";
}

bool isBase64Space(std::string_view text, size_t pos) {
    const char c = text[pos];
    // Besides ASCII white space, the two-byte pair tested here also counts as a space, which is
    // why isBase64Text skips its second byte.
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || text.substr(pos, 2) == "\xA1\xA1";
}

}  // namespace

TextEncoding FileVerbs::detectedEncoding(std::string_view bytes) const {
    return TextCodec::detect(bytes, rule_);
}

VerbResult FileVerbs::convertFile(std::string_view input, TextEncoding from, TextEncoding to) const {
    // The stored code page serves both sides, so Ansi on either side means the configured page.
    ConvertResult result = TextCodec::convert(input, from, to, codePage_, codePage_, policy_);
    // The same encoding on both sides keeps the bytes (only the mark is set).
    if (from == to) return std::move(result.bytes);
    // The source's validity is tested before ok, so bad input reports its count of invalid bytes
    // rather than an unrepresentable character.
    if (!result.decode.valid)
        return VerbResult::refused(invalidText(encodingName(from, codePage_), result.decode.badBytes));
    if (!result.ok) return VerbResult::refused(cannotHold(encodingName(to, codePage_)));
    // Nothing out of something would empty the file: refuse instead.
    if (!TextCodec::stripBom(input).empty() && TextCodec::stripBom(result.bytes).empty())
        return VerbResult::refused(kNothingLeft);
    return std::move(result.bytes);
}

VerbResult FileVerbs::fromText(std::string_view text, TextEncoding to, TextEncoding textEncoding) const {
    // Ansi text for an Ansi file is the file's content as it is.
    if (textEncoding == to && to == TextEncoding::Ansi) return std::string(text);
    ConvertResult result = TextCodec::convert(text, textEncoding, to, codePage_, codePage_, policy_);
    if (!result.decode.valid)
        return VerbResult::refused("结果不是有效的 " + encodingName(textEncoding, codePage_) + " 文本，未做改动");
    if (!result.ok) return VerbResult::refused(cannotHold(encodingName(to, codePage_)));
    if (!TextCodec::stripBom(text).empty() && TextCodec::stripBom(result.bytes).empty())
        return VerbResult::refused(kNothingLeft);
    return std::move(result.bytes);
}

VerbResult FileVerbs::text(std::string_view bytes) const {
    const TextEncoding encoding = detectedEncoding(bytes);
    // A Unicode file becomes Ansi through convertFile, with all its refusals. An Ansi file is only
    // checked against the code page and returned unchanged.
    if (encoding != TextEncoding::Ansi) return convertFile(bytes, encoding, TextEncoding::Ansi);
    const DecodeReport report = TextCodec::check(bytes, TextEncoding::Ansi, codePage_);
    if (!report.valid) return VerbResult::refused(invalidText(encodingName(encoding, codePage_), report.badBytes));
    return std::string(bytes);
}

VerbResult FileVerbs::unicodeText(std::string_view bytes) const {
    const TextEncoding encoding = detectedEncoding(bytes);
    DecodedText decoded = TextCodec::decode(bytes, encoding, codePage_);
    if (!decoded.report.valid)
        return VerbResult::refused(invalidText(encodingName(encoding, codePage_), decoded.report.badBytes));
    return std::move(decoded.utf8);
}

VerbResult FileVerbs::backInFile(std::string_view utf8, std::string_view fileBytes) const {
    const TextEncoding encoding = detectedEncoding(fileBytes);
    const std::string_view mark = byteOrderMark(encoding);
    // The mark is kept only if the file really started with it, so a Unicode file detected without
    // a mark stays without one.
    const bool marked = !mark.empty() && fileBytes.starts_with(mark);
    // Unicode holds every character: nothing is lost on the way back.
    const EncodedText encoded = TextCodec::encode(utf8, encoding, codePage_, EncodingStrategy::Strict);
    if (!encoded.ok) return VerbResult::refused("结果不是有效的 UTF-8 文本，未做改动");
    if (!utf8.empty() && encoded.bytes.empty()) return VerbResult::refused(kNothingLeft);
    std::string out(marked ? mark : std::string_view{});
    out += encoded.bytes;
    return out;
}

VerbResult FileVerbs::code(std::string_view bytes, TextEncoding target) const {
    // The source encoding is detected here; codeIs skips detection and uses the source it is
    // given.
    return convertFile(bytes, detectedEncoding(bytes), target);
}

VerbResult FileVerbs::codeIs(std::string_view bytes, TextEncoding source, TextEncoding target) const {
    return convertFile(bytes, source, target);
}

std::string FileVerbs::empty(std::string_view bytes) const {
    // The file keeps only the mark of its detected encoding and nothing else.
    return std::string(byteOrderMark(detectedEncoding(bytes)));
}

std::string FileVerbs::withoutMark(std::string_view bytes) {
    return std::string(TextCodec::stripBom(bytes));
}

std::string FileVerbs::withMark(std::string_view bytes, TextEncoding markOf) {
    // The mark is put in front as given; a mark already at the start of bytes is not looked at.
    std::string out(byteOrderMark(markOf));
    out.append(bytes);
    return out;
}

VerbResult FileVerbs::base64Decoded(std::string_view bytes) const {
    const TextEncoding encoding = detectedEncoding(bytes);
    if (encoding != TextEncoding::Ansi) {
        // For a Unicode file, the text is decoded to UTF-8 and the Base64 is checked and decoded.
        // The decoded bytes are read as UTF-8 when they are valid UTF-8 and as Ansi in the code
        // page otherwise, then written back in the file's encoding with its mark.
        VerbResult original = unicodeText(bytes);
        if (!original) return original;
        if (!isBase64Text(*original)) return VerbResult::refused("文件内容不是 Base64，未做改动");
        const std::string decoded = TextTransforms::Base64Decode(*original);
        const bool utf8 = TextCodec::check(decoded, TextEncoding::Utf8, codePage_).valid;
        return backInFile(utf8 ? decoded : TextCodec::decode(decoded, TextEncoding::Ansi, codePage_).utf8, bytes);
    }
    VerbResult original = text(bytes);
    if (!original) return original;
    if (!isBase64Text(*original)) return VerbResult::refused("文件内容不是 Base64，未做改动");
    // For an Ansi file, the decoded bytes are treated as Ansi text and pass through fromText's
    // checks.
    return fromText(TextTransforms::Base64Decode(*original), encoding);
}

VerbResult FileVerbs::recharset(std::string_view bytes, ChineseCharset from, ChineseCharset to) const {
    // An Ansi file is already in the verb's source character set, whatever
    // the code page says; a Unicode file gives its characters directly.
    std::string utf8;
    // Example: gtob on an Ansi file decodes it as GBK and encodes it as CP950. The output is bare
    // bytes in the target charset, so a Unicode file's mark is not carried over.
    if (detectedEncoding(bytes) == TextEncoding::Ansi) {
        size_t badBytes = 0;
        if (!codec::decodeToUtf8(charsetName(from), bytes, utf8, badBytes)) return VerbResult::refused(kNothingLeft);
        if (badBytes > 0) return VerbResult::refused(invalidText(charsetName(from), badBytes));
    } else {
        VerbResult original = unicodeText(bytes);
        if (!original) return original;
        utf8 = *original;
    }
    std::string out;
    size_t lost = 0;
    // With the Fail rule plus the lost count, any character the target lacks refuses the whole
    // file, and lackingCharacters then names those characters.
    if (!codec::encodeFromUtf8(charsetName(to), utf8, codec::LossRule::Fail, out, lost) || lost > 0)
        return VerbResult::refused(lackingCharacters(charsetName(to), utf8));
    return out;
}

std::string FileVerbs::clipboardText(std::string_view bytes) const {
    // The decode report is not consulted here, so copying does not refuse on invalid bytes.
    return TextCodec::decode(bytes, detectedEncoding(bytes), codePage_).utf8;
}

VerbResult FileVerbs::pasted(std::string_view bytes, std::string_view clipboardUtf8) const {
    // Replaces the content: the clipboard's UTF-8 is encoded in the file's detected encoding.
    return fromText(clipboardUtf8, detectedEncoding(bytes), TextEncoding::Utf8);
}

VerbResult FileVerbs::appended(std::string_view bytes, std::string_view clipboardUtf8) const {
    VerbResult tail = fromText(clipboardUtf8, detectedEncoding(bytes), TextEncoding::Utf8);
    if (!tail) return tail;
    std::string out(bytes);
    // The file's bytes stay as they are, mark included, and the tail's mark is stripped so no mark
    // lands inside the file.
    out.append(TextCodec::stripBom(*tail));
    return out;
}

VerbResult FileVerbs::merged(std::string_view bytes, std::string_view clipboardUtf8) const {
    const TextEncoding encoding = detectedEncoding(bytes);
    if (encoding == TextEncoding::Ansi) {
        // For an Ansi file, the clipboard is brought to Ansi and the lines are merged as bytes.
        VerbResult clipboard = fromText(clipboardUtf8, TextEncoding::Ansi, TextEncoding::Utf8);
        if (!clipboard) return clipboard;
        return mergeLines(bytes, *clipboard);
    }
    // For a Unicode file, the content goes to UTF-8 and its mark is stripped before merging. The
    // merged text is then encoded back into the file's encoding.
    VerbResult file = convertFile(bytes, encoding, TextEncoding::Utf8);
    if (!file) return file;
    return fromText(mergeLines(TextCodec::stripBom(*file), clipboardUtf8), encoding, TextEncoding::Utf8);
}

bool isBase64Text(std::string_view text) {
    size_t characters = 0, padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isBase64Space(text, i)) {
            if (text[i] != ' ' && text[i] != '\r' && text[i] != '\n' && text[i] != '\t') ++i;  // full-width space
            continue;
        }
        const char c = text[i];
        if (c == '=') {
            ++padding;
            continue;
        }
        const bool alphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Padding must close the text: an alphabet character after an "=" refuses it, as does any
        // byte outside the alphabet.
        if (!alphabet || padding > 0) return false;  // nothing after the padding
        ++characters;
    }
    // Needs at least one data character and at most two "=".
    if (characters == 0 || padding > 2) return false;
    // Padded text must fill whole groups of four, as "QQ==" does with 2 + 2. Unpadded text may end
    // with 2 or 3 characters of a group but not 1, which cannot carry a full byte, so "Q" is
    // refused and "QQ" passes.
    if (padding > 0) return (characters + padding) % 4 == 0;
    return characters % 4 != 1;
}

std::string mergeLines(std::string_view fileText, std::string_view clipboardText) {
    const std::vector<std::string_view> file = crlfLines(fileText);
    const std::vector<std::string_view> clipboard = crlfLines(clipboardText);
    std::string out;
    // Lines pair by index, with the clipboard line appended to the file line, and the longer
    // side's extra lines stay alone. Example: file "a\r\nb" and clipboard "1" give "a1\r\nb".
    for (size_t i = 0; i < std::max(file.size(), clipboard.size()); ++i) {
        if (i > 0) out += "\r\n";
        if (i < file.size()) out += file[i];
        if (i < clipboard.size()) out += clipboard[i];
    }
    return out;
}

}  // namespace qm
