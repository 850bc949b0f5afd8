/*
 * Converts text between ANSI code pages, UTF-8 and both UTF-16 forms by decoding the source into
 * UTF-8 and encoding that into the target with the iconv helpers. convert strips any leading mark,
 * counts bad source bytes while decoding, and then applies the loss rule that the policy's
 * strategy maps to. When iconv cannot open a charset pair, a FallbackConverter path through
 * UTF-16LE can take over. Code pages become charset names through a small text table, and the
 * system code page lives in an atomic read by resolvedCharset. The program-text helpers always use
 * GBK, and ansiLiteral caches each conversion.
 */
#include "codec/TextCodec.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "codec/FallbackConverter.h"
#include "codec/IconvConverter.h"

namespace qm {
namespace {

// Searched from the top, numbers compared as decimal text; the Unicode
// numbers are the program's own pseudo code pages.
constexpr std::string_view kCharsetTable =
    "ASCII=20127\r\nGB2312=20936\r\nGBK=936\r\nBIG5=10002\r\nSHIFT_JIS=932\r\nUTF-8=65001\r\n"
    "UTF-16=99916\r\nUTF-16BE=999162\r\nUTF-16LE=999161\r\nISO-8859-1=28591\r\nEUC-KR=949";

// Atomic so that setSystemCodePage and readers on other threads never race; it holds 936 until it
// is set.
std::atomic<int> gSystemCodePage{kDefaultAnsiCodePage};

codec::LossRule lossRule(EncodingStrategy strategy) {
    switch (strategy) {
        case EncodingStrategy::Ignore:
            return codec::LossRule::Drop;
        case EncodingStrategy::Translit:
            return codec::LossRule::LookAlike;
        case EncodingStrategy::Strict:
            return codec::LossRule::Fail;
    }
    // Reached only for a value outside the enumerators, such as one cast from a stored int; it
    // then behaves as Ignore.
    return codec::LossRule::Drop;
}

constexpr std::string_view kProgramCharset = "GBK";

// An empty name means the system's default character set, which on the
// systems this editor serves is GBK; glibc would read it as the locale's.
std::string resolvedCharset(int codePage) {
    // For example, 936 gives "GBK". An unknown 1252 gives an empty name, then the system code
    // page's name, and "GBK" when that is unknown too.
    std::string name = TextCodec::charsetName(codePage);
    if (!name.empty()) return name;
    name = TextCodec::charsetName(TextCodec::systemCodePage());
    return name.empty() ? "GBK" : name;
}

// Input (without mark) to UTF-16LE by the fallback path.
std::string fallbackToWide(std::string_view input, TextEncoding from) {
    switch (from) {
        case TextEncoding::Ansi:
            // The fallback's Ansi source always uses the system code page; the caller's
            // fromCodePage plays no part here.
            return codec::ansiToWide(input, resolvedCharset(TextCodec::systemCodePage()));
        case TextEncoding::Utf8:
            return codec::utf8ToWide(input);
        case TextEncoding::Utf16Le:
            // Masking the low bit drops an odd last byte, so a size of 5 becomes 4 whole code
            // units.
            return std::string(input.substr(0, input.size() & ~size_t{1}));
        case TextEncoding::Utf16Be:
            return codec::byteSwap(input);
    }
    return {};
}

std::string fallbackConvert(std::string_view input, TextEncoding from, TextEncoding to, int toCodePage) {
    // Between the two UTF-16 forms the platform only swaps bytes.
    if ((from == TextEncoding::Utf16Le && to == TextEncoding::Utf16Be) ||
        (from == TextEncoding::Utf16Be && to == TextEncoding::Utf16Le))
        return codec::byteSwap(input);
    // Every pair other than the two UTF-16 swaps goes through UTF-16LE.
    std::string wide = fallbackToWide(input, from);
    switch (to) {
        case TextEncoding::Ansi:
            return codec::wideToCharset(wide, resolvedCharset(toCodePage));
        case TextEncoding::Utf8:
            return codec::wideToUtf8(wide);
        case TextEncoding::Utf16Le:
            return wide;
        case TextEncoding::Utf16Be:
            return codec::byteSwap(wide);
    }
    return {};
}

}  // namespace

ConvertResult TextCodec::convert(std::string_view input, TextEncoding from, TextEncoding to, int fromCodePage,
                                 int toCodePage, const CodecPolicy& policy) {
    ConvertResult result;
    // Enum values outside 0-3 give ok false and no bytes.
    if (!isValidEncoding(static_cast<int>(from)) || !isValidEncoding(static_cast<int>(to))) return result;
    // For example, fromCodePage 0 becomes 936, and a toCodePage of -1 then becomes 936 as well.
    if (fromCodePage <= 0) fromCodePage = kDefaultAnsiCodePage;
    if (toCodePage <= 0) toCodePage = fromCodePage;

    if (from == to) {
        result.ok = true;
        if (from == TextEncoding::Ansi) {
            // Ansi bytes are copied unchanged whatever the two code pages are, and the report
            // keeps its default valid state.
            result.bytes.assign(input);
        } else {
            // The result gets exactly one mark of the target whether the input had one or not.
            std::string_view body = stripBom(input);
            result.bytes.reserve(body.size() + 3);
            result.bytes.append(byteOrderMark(to));
            result.bytes.append(body);
            // The bytes stay as they are; the report still tells whether they were valid.
            result.decode = check(body, from, fromCodePage);
        }
        return result;
    }

    std::string_view body = stripBom(input);
    std::string_view mark = byteOrderMark(to);
    // The mark goes first; every later failure trims the bytes back to mark.size(), so it stays in
    // place.
    result.bytes.append(mark);
    // With nothing after the mark, the result is ok and holds only the mark, which is empty for
    // Ansi.
    if (body.empty()) {
        result.ok = true;
        return result;
    }

    // Through UTF-8: the two halves tell apart what the source did not
    // hold (bad bytes) from what the target cannot (lost characters).
    // Valid UTF-8 is used where it lies, and a UTF-8 target is decoded into
    // straight away, so large texts are not copied once more.
    const std::string fromCharset = charsetOf(from, fromCodePage);
    const codec::LossRule rule = lossRule(policy.strategy);
    std::string decoded;
    std::string_view utf8;
    bool opened = true;
    if (to == TextEncoding::Utf8) {
        // Decodes straight into result.bytes after the mark, with each bad byte becoming U+FFFD;
        // no encoding pass follows.
        opened = codec::decodeToUtf8(fromCharset, body, result.bytes, result.decode.badBytes);
    } else if (from == TextEncoding::Utf8) {
        // Most UTF-8 is valid and fits: one pass of the library decides. Only
        // when something did not go through is the text looked at closely.
        const size_t start = result.bytes.size();
        size_t lost = 0;
        // With Fail, success means nothing was lost or invalid, so the default valid report is
        // correct and this single pass is the whole conversion.
        if (codec::encodeFromUtf8(charsetOf(to, toCodePage), body, codec::LossRule::Fail, result.bytes, lost)) {
            result.ok = true;
            return result;
        }
        // Throws away anything the failed attempt may have appended after the mark.
        result.bytes.resize(start);
        // Valid UTF-8 that did not fit is encoded again below under the policy's own rule,
        // straight from `body` with no copy.
        if (codec::isValidUtf8(body)) {
            utf8 = body;
        } else {
            // Here fromCharset is "UTF-8", so each invalid byte becomes one U+FFFD and is counted.
            opened = codec::decodeToUtf8(fromCharset, body, decoded, result.decode.badBytes);
            utf8 = decoded;
        }
    } else {
        opened = codec::decodeToUtf8(fromCharset, body, decoded, result.decode.badBytes);
        utf8 = decoded;
    }
    result.decode.valid = result.decode.badBytes == 0;
    if (opened) {
        result.ok = true;
        if (to != TextEncoding::Utf8) {
            // lostCharacters counts what the target could not hold, including any U+FFFD that came
            // from bad bytes.
            opened = codec::encodeFromUtf8(charsetOf(to, toCodePage), utf8, rule, result.bytes, result.lostCharacters);
            result.ok = opened;
            // A strict failure is the answer asked for; only a pair the
            // library cannot convert at all goes to the fallback.
            if (!opened && result.lostCharacters > 0) return result;
        }
        // Strict also fails when the source had bad bytes, even if their U+FFFD characters encoded
        // without loss.
        if (opened && rule == codec::LossRule::Fail && !result.decode.valid) {
            result.ok = false;
            result.bytes.resize(mark.size());
        }
        if (opened) return result;
    }
    // Reached only when iconv could not open a charset. ok stays false even when the fallback
    // appends text, and in conservative mode only the mark remains.
    result.ok = false;
    result.bytes.resize(mark.size());
    if (!policy.conservative) result.bytes.append(fallbackConvert(body, from, to, toCodePage));
    return result;
}

TextEncoding TextCodec::detect(std::string_view bytes, DetectRule rule, bool prefix) {
    // The UTF-8 mark is tested first, then FF FE, then FE FF.
    if (bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8;
    if (bytes.starts_with("\xFF\xFE")) return TextEncoding::Utf16Le;
    if (bytes.starts_with("\xFE\xFF")) return TextEncoding::Utf16Be;
    if (rule == DetectRule::MarkOnly) return TextEncoding::Ansi;
    const auto high =
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Pure ASCII stays Ansi, so detecting it never changes such a file.
    if (high == bytes.end()) return TextEncoding::Ansi;
    std::string_view checked = bytes;
    if (prefix) {
        // Leave out a last sequence that may go on past the end.
        size_t lead = bytes.size();
        // Walks back over at most three trailing continuation bytes. For a tail of E4 B8, lead
        // stops at E4 and `checked` ends before it; a lone final C3 is dropped the same way.
        while (lead > 0 && bytes.size() - lead < 3 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0 && static_cast<unsigned char>(bytes[lead - 1]) >= 0xC0) checked = bytes.substr(0, lead - 1);
    }
    return codec::isValidUtf8(checked) ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

std::string TextCodec::charsetOf(TextEncoding encoding, int codePage) {
    switch (encoding) {
        case TextEncoding::Ansi:
            return resolvedCharset(codePage);
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
    }
    // Values outside the enum give an empty charset name.
    return {};
}

DecodedText TextCodec::decode(std::string_view bytes, TextEncoding from, int codePage, LeadingMark mark) {
    DecodedText decoded;
    if (!isValidEncoding(static_cast<int>(from))) return decoded;
    std::string_view body = bytes;
    // Only the mark of `from` is skipped; a mark of another form stays in the text.
    if (mark == LeadingMark::Skip && startsWithMark(body, from)) body.remove_prefix(byteOrderMark(from).size());
    // ok is false only when iconv cannot open the charset, because decoding content never fails.
    decoded.ok = codec::decodeToUtf8(charsetOf(from, codePage > 0 ? codePage : kDefaultAnsiCodePage), body,
                                     decoded.utf8, decoded.report.badBytes);
    decoded.report.valid = decoded.report.badBytes == 0;
    return decoded;
}

DecodeReport TextCodec::check(std::string_view bytes, TextEncoding encoding, int codePage) {
    if (encoding == TextEncoding::Utf8) {
        // Fast path: valid UTF-8 returns the default valid report without building any text; every
        // other case runs a full decode.
        std::string_view body = bytes.starts_with(byteOrderMark(encoding)) ? bytes.substr(3) : bytes;
        if (codec::isValidUtf8(body)) return {};
    }
    return decode(bytes, encoding, codePage).report;
}

EncodedText TextCodec::encode(std::string_view utf8, TextEncoding to, int codePage, EncodingStrategy strategy) {
    EncodedText encoded;
    if (!isValidEncoding(static_cast<int>(to))) return encoded;
    // A code page that is not positive becomes 936 here.
    encoded.ok = codec::encodeFromUtf8(charsetOf(to, codePage > 0 ? codePage : kDefaultAnsiCodePage), utf8,
                                       lossRule(strategy), encoded.bytes, encoded.lostCharacters);
    return encoded;
}

EncodedText TextCodec::encodeReplacing(std::string_view utf8, TextEncoding to, int codePage) {
    EncodedText encoded;
    if (!isValidEncoding(static_cast<int>(to))) return encoded;
    using namespace std::string_view_literals;
    // The sv literals keep their NUL, so "?" becomes 3F 00 for UTF-16LE and 00 3F for UTF-16BE,
    // one whole code unit each.
    const std::string_view question = to == TextEncoding::Utf16Le   ? "?\0"sv
                                      : to == TextEncoding::Utf16Be ? "\0?"sv
                                                                    : "?"sv;
    // The widget's text is UTF-8 already; it is written as it stands.
    if (to == TextEncoding::Utf8) {
        // Copied even when invalid; lostCharacters stays 0.
        encoded.bytes.assign(utf8);
        encoded.ok = true;
        return encoded;
    }
    encoded.ok = codec::encodeFromUtf8(charsetOf(to, codePage > 0 ? codePage : kDefaultAnsiCodePage), utf8,
                                       codec::LossRule::Replace, encoded.bytes, encoded.lostCharacters, question);
    return encoded;
}

std::string_view TextCodec::stripBom(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    // Only one mark is removed: EF BB BF FF FE keeps FF FE.
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) return bytes.substr(2);
    return bytes;
}

std::string TextCodec::charsetName(int codePage) {
    const std::string number = std::to_string(codePage);
    std::string_view rest = kCharsetTable;
    while (!rest.empty()) {
        // Lines are split on CRLF. The last entry has none, so npos empties `rest` and ends the
        // loop.
        size_t end = rest.find("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        size_t eq = line.find('=');
        // Whole-text equality, so 99916 does not match 999161. The first matching line wins, and
        // negative numbers match none.
        if (eq != std::string_view::npos && line.substr(eq + 1) == number) return std::string(line.substr(0, eq));
    }
    return {};
}

void TextCodec::setSystemCodePage(int codePage) {
    // Zero or a negative value resets the page to 936.
    gSystemCodePage = codePage > 0 ? codePage : kDefaultAnsiCodePage;
}

int TextCodec::systemCodePage() {
    return gSystemCodePage;
}

std::string ansiToUtf8(std::string_view ansi) {
    std::string out;
    size_t bad = 0;
    // The bad-byte count is thrown away; each undecodable byte still appears as U+FFFD.
    codec::decodeToUtf8(std::string(kProgramCharset), ansi, out, bad);
    return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
    std::string out;
    size_t lost = 0;
    // Drop leaves out unconvertible characters and invalid input bytes alike.
    codec::encodeFromUtf8(std::string(kProgramCharset), utf8, codec::LossRule::Drop, out, lost);
    return out;
}

// Keyed by pointer value, not by content: the argument must stay alive and unchanged. References
// stay valid because map nodes never move and no entry is ever erased.
const std::string& ansiLiteral(const char* utf8Literal) {
    static std::mutex mutex;
    static std::map<const char*, std::string> cache;
    // The lock guards the shared static cache across threads.
    std::lock_guard lock(mutex);
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) it = cache.emplace(utf8Literal, utf8ToAnsi(utf8Literal)).first;
    return it->second;
}

}  // namespace qm
