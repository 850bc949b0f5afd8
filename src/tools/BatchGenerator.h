#pragma once
// "批量化": a template turned into a numbered series. Every placeholder "◤◢"
// in the template takes the counter's value, once per number from 1 to the
// count, and the copies are joined with CR LF. Works on UTF-8 text, so a
// character of the template outside GBK stays in every copy.

#include <string>
#include <string_view>

namespace qm {

enum class BatchType {
    Number,            // "数字递增"
    PaddedNumber,      // "数字递增(补零对齐)"
    ChineseNumerals,   // "汉字递增"
    FinancialNumerals  // "大写汉字递增"
};

class BatchGenerator {
public:
    static constexpr std::string_view kPlaceholder = "◤◢";
    // Live generation stops when count × template bytes exceeds this.
    static constexpr long long kLiveLimit = 362100;
    // The explicit button has no size rule, but a count that would need more
    // than this much memory gives nothing rather than ending the program.
    static constexpr long long kOutputLimit = 1LL << 30;

    // The type list's captions, in the order of BatchType.
    static std::string_view typeCaption(BatchType type);
    // A caption back to its type; an unknown caption is "数字递增".
    static BatchType typeFromCaption(std::string_view caption);

    // The count box's text as a number (no number reads as 0).
    static long long count(std::string_view countText);
    // v(i) for the type; the padded type pads to the count text's length in characters.
    static std::string value(long long i, BatchType type, std::string_view countText);
    static std::string generate(std::string_view templateText, std::string_view countText, BatchType type);

    // Whether live response may generate now (the template's length in bytes times the count).
    static bool liveAllowed(std::string_view templateText, std::string_view countText);
    // "批量化", or the long title while the size rule holds generation back.
    static std::string_view title(bool liveAllowed);

    // "追加": each document line merged with the output line of the same
    // index, behind it ("每行末") or in front of it ("每行首"). Lines end
    // at CR LF, LF or a lone CR; the result keeps the document's own line
    // break kind and its final line break at the end.
    static std::string mergeIntoLines(std::string_view document, std::string_view output, bool behind);
};

}  // namespace qm
