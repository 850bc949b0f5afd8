#include "document/CodeConversion.h"

#include "codec/IconvConverter.h"

namespace qm {
namespace {

struct Direction {
    const char* from;
    const char* to;
};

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

// Bytes to UTF-8; a byte the charset cannot read becomes U+FFFD, which no
// code page here holds, so it ends as a counted "?" too.
std::string decoded(const char* charset, std::string_view bytes, std::size_t* badBytes = nullptr) {
    std::string utf8;
    std::size_t bad = 0;
    codec::decodeToUtf8(charset, bytes, utf8, bad);
    if (badBytes) *badBytes += bad;
    return utf8;
}

std::string encoded(const char* charset, std::string_view utf8, std::size_t& replaced) {
    std::string bytes;
    std::size_t lost = 0;
    codec::encodeFromUtf8(charset, utf8, codec::LossRule::Replace, bytes, lost, "?");
    replaced += lost;
    return bytes;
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
    CodeConversionResult result;
    const std::string asGbk = encoded("GBK", utf8, result.replaced);
    const std::string target = encoded(way->to, decoded(way->from, asGbk), result.replaced);
    result.utf8 = decoded("GBK", target, &result.unshown);
    return result;
}

std::string CodeConversion::resultText(const CodeConversionResult& result) {
    std::string text = "转换完成";
    if (result.replaced > 0) text += "，" + std::to_string(result.replaced) + " 个字符在目标编码中没有，已换成“?”";
    if (result.unshown > 0) text += "，" + std::to_string(result.unshown) + " 个字节无法按 GBK 显示";
    return text;
}

}  // namespace qm
