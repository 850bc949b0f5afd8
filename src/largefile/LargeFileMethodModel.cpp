/*
 * Holds the large-file question's state. The constructor composes the message from the size and
 * threshold, setters record the option, size text and pause flag, and open() or cancel() settles
 * result(). Only open() with the chunk option parses the size field; a bad value is reported
 * through the user prompt and nothing is decided.
 */
#include "largefile/LargeFileMethodModel.h"

#include <algorithm>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "largefile/ChunkSet.h"

namespace qm {
namespace {

// Beyond any file; keeps the arithmetic of a pasted long number in range.
constexpr std::uint64_t kLargestChunkSize = std::uint64_t{1} << 50;

// A byte count in units of 1000 as an exact decimal: 2048000 gives "2048",
// 2048120 gives "2048.12".
std::string thousands(std::uint64_t bytes) {
    std::string text = std::to_string(bytes / 1000);
    if (const std::uint64_t rest = bytes % 1000; rest != 0) {
        // For example, 2048120 has rest 120: adding 1000 gives "1120", substr(1) keeps leading
        // zeros as "120", and trimming gives "2048.12".
        std::string fraction = std::to_string(rest + 1000).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool isLargeFile(std::uint64_t byteCount, int thresholdKb) {
    // A threshold of zero or below makes every file large.
    if (thresholdKb <= 0) return true;
    // Widening before multiplying keeps a large threshold from overflowing int.
    return byteCount >= static_cast<std::uint64_t>(thresholdKb) * 1000;
}

LargeFileMethodModel::LargeFileMethodModel(std::uint64_t byteCount, int thresholdKb, bool timeTreePaused)
    : pauseTimeTree_(timeTreePaused) {
    message_ = ansiLiteral("你要打开的文件大小(") + thousands(byteCount) + ansiLiteral("KB)超过了 大尺寸文件标准") +
               std::to_string(thresholdKb) +
               ansiLiteral("KB，被认定为大尺寸文件，直接打开可能会使程序失去响应、假死。所以请选择合适的打开方法。");
}

const std::string& LargeFileMethodModel::title() {
    return ansiLiteral("大尺寸文件 打开方法选择");
}

const std::string& LargeFileMethodModel::pauseLabel() {
    return ansiLiteral("暂停时间树记录");
}

const std::string& LargeFileMethodModel::optionLabel(LargeFileMethod option) {
    switch (option) {
        case LargeFileMethod::Direct:
            return ansiLiteral("1.直接方式(默认)");
        case LargeFileMethod::Quick:
            return ansiLiteral("2.快速载入");
        case LargeFileMethod::Chunks:
            return ansiLiteral("3.分块编辑(推荐)");
        case LargeFileMethod::Cancelled:
            break;
    }
    // Cancelled has no label; the static empty string keeps the returned reference valid.
    static const std::string none;
    return none;
}

void LargeFileMethodModel::setOption(LargeFileMethod option) {
    if (option != LargeFileMethod::Cancelled) option_ = option;
}

bool LargeFileMethodModel::open() {
    if (option_ == LargeFileMethod::Chunks) {
        const std::optional<std::size_t> size = chunkSizeFromField(sizeText_);
        if (!size) {
            userPrompt().message(ansiLiteral("分块大小无效：请填写一个大于 0 的数字（单位 KB，默认 128）。"), title(),
                                 MessageIcon::Warning);
            return false;
        }
        chunkSize_ = *size;
    }
    result_ = option_;
    return true;
}

void LargeFileMethodModel::cancel() {
    result_ = LargeFileMethod::Cancelled;
}

std::optional<std::size_t> LargeFileMethodModel::chunkSizeFromField(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    // Exact decimal arithmetic: units of 1000 plus the first three decimals,
    // so that "0.128" is 128 bytes and not 127.99...
    std::uint64_t bytes = 0;
    // Each integer digit counts 1000 bytes, and the clamp after each step keeps a long pasted
    // number from overflowing.
    for (; pos < text.size() && isDigit(text[pos]); ++pos)
        bytes = std::min(kLargestChunkSize, bytes * 10 + static_cast<std::uint64_t>((text[pos] - '0') * 1000));
    if (pos < text.size() && text[pos] == '.') {
        std::uint64_t scale = 100;
        // Fraction digits add 100, 10 and 1; from the fourth digit on, scale is 0, so "0.1285"
        // gives 128.
        for (++pos; pos < text.size() && isDigit(text[pos]); ++pos, scale /= 10)
            bytes = std::min(kLargestChunkSize, bytes + static_cast<std::uint64_t>(text[pos] - '0') * scale);
    }
    // Zero covers an empty field, text without digits, and values like "0.0004".
    if (negative || bytes == 0) return std::nullopt;
    const std::size_t usable = ChunkSet::usableChunkSize(static_cast<std::size_t>(bytes));
    // "0.001" gives 1 byte, which is too small for one code unit.
    if (usable == 0) return std::nullopt;
    return usable;
}

}  // namespace qm
