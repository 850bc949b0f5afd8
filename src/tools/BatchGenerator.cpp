/*
 * Builds the batch output by putting a per-index value in place of every placeholder in the
 * template and joining the copies with CR LF. A live size rule and a hard memory cap guard the
 * generation. Captions map to BatchType by their position in one table, and mergeIntoLines splices
 * the output into the document line by line.
 */
#include "tools/BatchGenerator.h"

#include <algorithm>
#include <array>

#include "base/LineBreaks.h"
#include "codec/TextCodec.h"
#include "tools/ToolText.h"
#include "transforms/TextTransforms.h"

namespace qm {
namespace {

constexpr std::array<std::string_view, 4> kCaptions = {"数字递增", "数字递增(补零对齐)", "汉字递增", "大写汉字递增"};

std::string numerals(long long i, bool financial) {
    // The numeral writer's result goes through ansiToUtf8 before the ten check, so the comparison
    // below is made against UTF-8 text.
    std::string words = ansiToUtf8(TextTransforms::ToChineseNumerals(std::to_string(i), financial));
    // The numeral writer says 一十 for ten; people write 十 (but 一十一 stays).
    if (words == (financial ? "壹拾" : "一十")) words = financial ? "拾" : "十";
    return words;
}

}  // namespace

std::string_view BatchGenerator::typeCaption(BatchType type) {
    return kCaptions[static_cast<size_t>(type)];
}

BatchType BatchGenerator::typeFromCaption(std::string_view caption) {
    for (size_t i = 0; i < kCaptions.size(); ++i)
        if (kCaptions[i] == caption) return static_cast<BatchType>(i);
    return BatchType::Number;
}

long long BatchGenerator::count(std::string_view countText) {
    return tooltext::readInteger(countText);
}

std::string BatchGenerator::value(long long i, BatchType type, std::string_view countText) {
    switch (type) {
        case BatchType::Number:
            return std::to_string(i);
        case BatchType::PaddedNumber: {
            std::string digits = std::to_string(i);
            // The padding width comes from the count text's length in UTF-16 units, not from its
            // value. A count of "100" pads 7 to "007", and a negative length is held at 0.
            const auto width = static_cast<size_t>(std::max(0LL, tooltext::utf16Length(countText)));
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            return digits;
        }
        case BatchType::ChineseNumerals:
            return numerals(i, false);
        case BatchType::FinancialNumerals:
            return numerals(i, true);
    }
    return {};
}

std::string BatchGenerator::generate(std::string_view templateText, std::string_view countText, BatchType type) {
    const long long n = count(countText);
    if (n <= 0) return {};
    // A rough upper bound: the template plus a value of up to 40 bytes per copy.
    const long long perCopy = static_cast<long long>(templateText.size()) + 42;
    // The check divides rather than multiplying n by perCopy, so a huge count cannot overflow
    // before it is compared with the limit.
    if (n > kOutputLimit / perCopy) return {};

    std::vector<size_t> places;
    // Placeholder positions are found once. Each search resumes after the previous match, so
    // "◤◢◤◢" gives two places that do not overlap.
    for (size_t at = templateText.find(kPlaceholder); at != std::string_view::npos;
         at = templateText.find(kPlaceholder, at + kPlaceholder.size()))
        places.push_back(at);

    std::string out;
    out.reserve(static_cast<size_t>(n * perCopy));
    for (long long i = 1; i <= n; ++i) {
        // Copies are separated, not terminated: n copies carry n−1 CR LF.
        if (i > 1) out += "\r\n";
        const std::string v = value(i, type, countText);
        size_t from = 0;
        for (size_t at : places) {
            out.append(templateText, from, at - from);
            out += v;
            from = at + kPlaceholder.size();
        }
        // Appends the tail after the last placeholder, or the whole template when it has no
        // placeholder.
        out.append(templateText, from);
    }
    return out;
}

bool BatchGenerator::liveAllowed(std::string_view templateText, std::string_view countText) {
    const long long n = count(countText);
    const auto bytes = static_cast<long long>(templateText.size());
    // Live response stays on when the template is empty or the count is not positive, since
    // nothing large can be produced.
    if (n <= 0 || bytes == 0) return true;
    // Division again avoids overflow. A 100-byte template allows counts up to 3621.
    return n <= kLiveLimit / bytes;
}

std::string_view BatchGenerator::title(bool allowed) {
    return allowed ? "批量化" : "批量化  (内容过长，请点击批量化按钮完成操作)";
}

std::string BatchGenerator::mergeIntoLines(std::string_view document, std::string_view output, bool behind) {
    const linebreaks::Lines shape = linebreaks::linesOf(document);
    const std::vector<std::string_view> added = linebreaks::linesOf(output).lines;
    // The longer of the two sides decides the number of lines, and a line missing on either side
    // counts as empty.
    std::vector<std::string> lines(std::max(shape.lines.size(), added.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = i < shape.lines.size() ? shape.lines[i] : std::string_view{};
        const std::string_view extra = i < added.size() ? added[i] : std::string_view{};
        lines[i].reserve(line.size() + extra.size());
        lines[i].append(behind ? line : extra).append(behind ? extra : line);
    }
    return linebreaks::joinAs(lines, shape);
}

}  // namespace qm
