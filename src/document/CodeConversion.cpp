/*
 * Converts text between Shift-JIS (CP932), Big5 (CP950) and GBK for five menu choices, starting
 * from either the editor's UTF-8 text or a file's raw bytes. Both entry points map the choice to a
 * charset pair and rebuild the source characters as UTF-8. They then pass those characters to
 * convertText, which lists the characters the target lacks and, for a non-GBK target, encodes them
 * and shows the resulting bytes as GBK. resultText turns the counts in the result into the message
 * shown to the user.
 */
#include "document/CodeConversion.h"

#include <algorithm>

#include "codec/IconvConverter.h"
#include "codec/TextCodec.h"
#include "editor/GbkCoverage.h"

namespace qm {
namespace {

// from and to are iconv-style charset names; toGbk decides whether convertText keeps the
// characters as they are.
struct Direction {
    const char* from;
    const char* to;
    bool toGbk() const { return std::string_view(to) == "GBK"; }
};

// The separator (2) and any index outside 0–4 give nothing, which apply and applyToFile pass on as
// no result.
std::optional<Direction> direction(int choice) {
    switch (choice) {
        case CodeConversion::SjisToGbk:
            return Direction{"CP932", "GBK"};
        case CodeConversion::GbkToSjis:
            return Direction{"GBK", "CP932"};
        case CodeConversion::Big5ToGbk:
            return Direction{"CP950", "GBK"};
        case CodeConversion::GbkToBig5:
            return Direction{"GBK", "CP950"};
        default:
            return std::nullopt;
    }
}

// Bytes to UTF-8; a byte the charset cannot read becomes U+FFFD.
std::string decoded(const char* charset, std::string_view bytes, std::size_t* badBytes) {
    std::string utf8;
    std::size_t bad = 0;
    codec::decodeToUtf8(charset, bytes, utf8, bad);
    // The count is added rather than set, so one counter can sum several calls, as apply does
    // across its runs.
    if (badBytes) *badBytes += bad;
    return utf8;
}

bool holds(const char* charset, std::string_view character) {
    std::string out;
    std::size_t lost = 0;
    // With the Fail rule plus a zero lost count, a character counts as held only when encoding it
    // lost nothing.
    return codec::encodeFromUtf8(charset, character, codec::LossRule::Fail, out, lost) && lost == 0;
}

// Each character of the text the charset lacks, once, in order.
std::vector<std::string> lackingIn(const char* charset, std::string_view utf8) {
    std::vector<std::string> lacking;
    std::vector<std::string> held;
    for (size_t at = 0; at < utf8.size();) {
        const Utf8Step step = decodeUtf8At(utf8, at);
        const std::string character(utf8.substr(at, static_cast<size_t>(step.length)));
        at += static_cast<size_t>(step.length);
        // Bytes no character stood for are counted apart, not named.
        if (step.codePoint < 0x80 || step.codePoint == 0xFFFD) continue;
        // Each distinct character is tested against the charset once; a later repeat is found in
        // one list or the other and skipped, so the result keeps first-appearance order.
        if (std::find(lacking.begin(), lacking.end(), character) != lacking.end() ||
            std::find(held.begin(), held.end(), character) != held.end())
            continue;
        (holds(charset, character) ? held : lacking).push_back(character);
    }
    return lacking;
}

// The source characters re-encoded: to GBK the new text is the characters
// themselves (GBK is only how the program shows them); to another code
// page it is that code page's bytes shown as GBK, a lacking character "?".
CodeConversionResult convertText(const Direction& way, std::string_view sourceUtf8) {
    CodeConversionResult result;
    result.lacking = lackingIn(way.to, sourceUtf8);
    if (way.toGbk()) {
        // Toward GBK no character changes, so lacking is the only news; replaced and unshown stay
        // 0.
        result.utf8.assign(sourceUtf8);
        return result;
    }
    std::string bytes;
    // Each character the target cannot encode becomes "?" and is counted in replaced.
    codec::encodeFromUtf8(way.to, sourceUtf8, codec::LossRule::Replace, bytes, result.replaced, "?");
    // Target bytes that do not read as GBK are counted in unshown.
    result.utf8 = decoded("GBK", bytes, &result.unshown);
    return result;
}

}  // namespace

const std::vector<std::string>& CodeConversion::choices() {
    static const std::vector<std::string> list = {"SJIS(日文)>>GBK(中文)", "GBK(中文)>>SJIS(日文)", "-",
                                                  "BIG5(繁中)>>GBK(中文)", "GBK(中文)>>BIG5(繁中)"};
    return list;
}

std::optional<CodeConversionResult> CodeConversion::apply(std::string_view utf8, int choice) {
    const std::optional<Direction> way = direction(choice);
    if (!way) return std::nullopt;
    // From GBK, the editor's characters already are the source text.
    if (std::string_view(way->from) == "GBK") return convertText(*way, utf8);
    // The text shows source bytes as GBK: its GBK stretches give them back;
    // a character GBK lacks came from no such bytes and stays itself.
    const GbkCoverage& gbk = GbkCoverage::instance();
    std::string source;
    std::size_t bad = 0;
    size_t at = 0;
    // Alternates between two steps. A run of characters GBK covers (ASCII included) is turned back
    // into ANSI bytes and decoded as the source charset. The one character that ends the run is
    // copied unchanged. E.g. "ab中X" with X outside GBK: "ab中" is re-read as source bytes, then X
    // is appended.
    while (at < utf8.size()) {
        size_t end = at;
        while (end < utf8.size()) {
            const Utf8Step step = decodeUtf8At(utf8, end);
            // An invalid UTF-8 sequence also ends a run.
            if (!step.valid || (step.codePoint >= 0x80 && gbk.ansiLength(step.codePoint) == 0)) break;
            end += static_cast<size_t>(step.length);
        }
        if (end > at) source += decoded(way->from, utf8ToAnsi(utf8.substr(at, end - at)), &bad);
        at = end;
        if (at < utf8.size()) {
            const auto length = static_cast<size_t>(decodeUtf8At(utf8, at).length);
            source.append(utf8.substr(at, length));
            at += length;
        }
    }
    CodeConversionResult result = convertText(*way, source);
    result.badSourceBytes = bad;
    return result;
}

std::optional<CodeConversionResult> CodeConversion::applyToFile(std::string_view fileBytes, int choice) {
    const std::optional<Direction> way = direction(choice);
    if (!way) return std::nullopt;
    std::size_t bad = 0;
    // The file's bytes are decoded straight from the source charset, with no GBK detour, so bytes
    // that are no source character are counted here.
    const std::string source = decoded(way->from, fileBytes, &bad);
    CodeConversionResult result = convertText(*way, source);
    result.badSourceBytes = bad;
    return result;
}

std::string CodeConversion::resultText(const CodeConversionResult& result) {
    std::string text = "转换完成";
    if (!result.lacking.empty()) {
        // At most 20 characters are named; with 25 lacking, the first 20 are listed and " …"
        // follows.
        constexpr std::size_t kNamed = 20;
        text += "，目标编码中没有这 " + std::to_string(result.lacking.size()) + " 个字符：";
        for (std::size_t i = 0; i < std::min(kNamed, result.lacking.size()); ++i) {
            if (i) text += " ";
            text += result.lacking[i];
        }
        if (result.lacking.size() > kNamed) text += " …";
        // replaced is non-zero only for a non-GBK target, where lacking characters became "?";
        // toward GBK they stay in the text.
        text += result.replaced > 0 ? "（已换成“?”）" : "（保留在文本中）";
    } else if (result.replaced > 0) {
        text += "，" + std::to_string(result.replaced) + " 个字符在目标编码中没有，已换成“?”";
    }
    if (result.badSourceBytes > 0)
        text += "，源编码中有 " + std::to_string(result.badSourceBytes) + " 个无效字节（显示为“�”）";
    if (result.unshown > 0) text += "，" + std::to_string(result.unshown) + " 个字节无法按 GBK 显示";
    return text;
}

}  // namespace qm
