/*
 * Runs the GBK-based TextTransforms on UTF-8 text. byStretches splits the text into runs of
 * characters that GBK holds and gives back unchanged, converts each run to GBK, applies the
 * transform and converts the result back, copying every other character as it is. Most public
 * functions are thin wrappers over it. AppendPinyin and ToChineseNumerals use the stretches in
 * their own way, Base64Encode picks GBK or UTF-8 bytes per text, and the hex functions go through
 * TextCodec::convert with a code page that falls back to the system's.
 */
#include "codec/TextCodec.h"
#include "editor/GbkCoverage.h"
#include "transforms/TextTransforms.h"
#include "transforms/UnicodeTransforms.h"

namespace qm::UnicodeTransforms {
namespace {

namespace X = TextTransforms;

// Whether GBK holds the character and gives it back unchanged (a few GBK
// mappings are not round trips; those characters are left alone too).
bool heldByGbk(std::string_view character) {
    // Bytes that are not valid UTF-8 count as not held, so byStretches copies them untouched in
    // the lacking run; ASCII is always held.
    const Utf8Step step = decodeUtf8At(character, 0);
    if (!step.valid) return false;
    if (step.codePoint < 0x80) return true;
    // The coverage check comes first; only characters with a GBK form go on to the round-trip
    // comparison.
    if (GbkCoverage::instance().ansiLength(step.codePoint) == 0) return false;
    return ansiToUtf8(utf8ToAnsi(character)) == character;
}

// Zero or a negative code page means the system code page.
int effectiveCodePage(int codePage) {
    return codePage > 0 ? codePage : TextCodec::systemCodePage();
}

}  // namespace

std::string byStretches(std::string_view utf8, const std::function<std::string(std::string_view)>& ansiTransform) {
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    // Each pass takes the longest held run and then the longest lacking run after it, so the
    // output keeps the characters in their original order.
    while (at < utf8.size()) {
        // One stretch of held characters, then the run of lacking ones after it.
        size_t end = at;
        while (end < utf8.size()) {
            const auto length = static_cast<size_t>(decodeUtf8At(utf8, end).length);
            if (!heldByGbk(utf8.substr(end, length))) break;
            end += length;
        }
        // A held run reaches the transform as one piece. For example, '汉😀字' gives two runs, '汉'
        // and '字', each converted on its own, with the emoji copied between them.
        if (end > at) out += ansiToUtf8(ansiTransform(utf8ToAnsi(utf8.substr(at, end - at))));
        at = end;
        // Lacking characters are appended as their original UTF-8 bytes, never passed through GBK.
        while (at < utf8.size()) {
            const auto length = static_cast<size_t>(decodeUtf8At(utf8, at).length);
            if (heldByGbk(utf8.substr(at, length))) break;
            out.append(utf8.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string ToUpperAscii(std::string_view utf8) {
    return byStretches(utf8, X::ToUpperAscii);
}
std::string ToLowerAscii(std::string_view utf8) {
    return byStretches(utf8, X::ToLowerAscii);
}
std::string ToFullWidth(std::string_view utf8) {
    return byStretches(utf8, X::ToFullWidth);
}
std::string ToHalfWidth(std::string_view utf8) {
    return byStretches(utf8, X::ToHalfWidth);
}
std::string SimplifiedToTraditional(std::string_view utf8) {
    return byStretches(utf8, X::SimplifiedToTraditional);
}
std::string TraditionalToSimplified(std::string_view utf8) {
    return byStretches(utf8, X::TraditionalToSimplified);
}
std::string SimplifiedToMartian(std::string_view utf8) {
    return byStretches(utf8, X::SimplifiedToMartian);
}
std::string MartianToSimplified(std::string_view utf8) {
    return byStretches(utf8, X::MartianToSimplified);
}

std::string AppendPinyin(std::string_view utf8) {
    // Each stretch gives its readings after itself; they are gathered at the end.
    std::string readings;
    // The lambda gives each stretch back unchanged and throws away byStretches' result.
    // X::AppendPinyin returns the stretch followed by its readings, so the part after ansi.size()
    // is just the readings.
    byStretches(utf8, [&](std::string_view ansi) {
        const std::string withReadings = X::AppendPinyin(ansi);
        readings += withReadings.substr(ansi.size());
        return std::string(ansi);
    });
    std::string out(utf8);
    // The readings are gathered in GBK and converted once, then placed after the whole original
    // UTF-8 text, so characters GBK lacks stay where they were.
    out += ansiToUtf8(readings);
    return out;
}

std::string ToChineseNumerals(std::string_view utf8, bool financialDigits) {
    // Only the number at the start counts; it lies in the first stretch.
    size_t end = 0;
    // Only the leading held stretch is read. If the first character is one GBK lacks, the stretch
    // is empty and the GBK converter yields 零.
    while (end < utf8.size()) {
        const auto length = static_cast<size_t>(decodeUtf8At(utf8, end).length);
        if (!heldByGbk(utf8.substr(end, length))) break;
        end += length;
    }
    return ansiToUtf8(X::ToChineseNumerals(utf8ToAnsi(utf8.substr(0, end)), financialDigits));
}

std::string Base64Encode(std::string_view utf8) {
    // Strict encoding to code page 936. The GBK bytes are used only when the conversion lost
    // nothing and reading them back reproduces the text exactly; otherwise the UTF-8 bytes are
    // encoded.
    const EncodedText ansi = TextCodec::encode(utf8, TextEncoding::Ansi, 936, EncodingStrategy::Strict);
    return X::Base64Encode(ansi.lossless() && ansiToUtf8(ansi.bytes) == utf8 ? std::string_view(ansi.bytes) : utf8);
}

std::string Base64DecodeToText(std::string_view text) {
    // The full-width space the decoder skips is GBK's; the text here is UTF-8.
    std::string ansiSpaces;
    ansiSpaces.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Matches the three-byte UTF-8 form of the ideographic space. i += 2 plus the loop's ++i
        // steps over all three bytes.
        if (text.substr(i, 3) == "\xE3\x80\x80") {
            ansiSpaces += ' ';
            i += 2;
        } else {
            ansiSpaces += text[i];
        }
    }
    // Decoding stops at the first NUL. The bytes count as UTF-8 only when MarkThenContent detects
    // it, and then only the mark is stripped; anything else is decoded from code page 936.
    const std::string bytes(X::UpToFirstNul(X::Base64Decode(ansiSpaces)));
    if (TextCodec::detect(bytes, DetectRule::MarkThenContent) == TextEncoding::Utf8)
        return std::string(TextCodec::stripBom(bytes));
    return TextCodec::decode(bytes, TextEncoding::Ansi, 936).utf8;
}

std::optional<std::string> TextToHexText(std::string_view utf8, TextEncoding encoding, const CodecPolicy& policy,
                                         int codePage) {
    // The same page serves as both source and target page, since only one side of the conversion
    // is not UTF-8.
    const int page = effectiveCodePage(codePage);
    const ConvertResult converted = TextCodec::convert(utf8, TextEncoding::Utf8, encoding, page, page, policy);
    const std::string_view body = TextCodec::stripBom(converted.bytes);
    // A conversion that gave nothing at all was refused (strict strategy).
    if (!converted.ok && body.empty()) return std::nullopt;
    return X::BytesToHexText(body);
}

std::optional<std::string> HexTextToText(std::string_view hexText, TextEncoding encoding, const CodecPolicy& policy,
                                         int codePage) {
    const std::string bytes = X::HexTextToBytes(hexText);
    const int page = effectiveCodePage(codePage);
    // The hex bytes are read as `encoding` and converted to UTF-8. As in TextToHexText, a mark is
    // stripped and an empty refused result gives nothing; the text is then cut at the first NUL.
    const ConvertResult converted = TextCodec::convert(bytes, encoding, TextEncoding::Utf8, page, page, policy);
    const std::string_view body = TextCodec::stripBom(converted.bytes);
    if (!converted.ok && body.empty()) return std::nullopt;
    return std::string(X::UpToFirstNul(body));
}

}  // namespace qm::UnicodeTransforms
