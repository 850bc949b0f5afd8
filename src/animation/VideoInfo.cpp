/*
 * Pulls duration, resolution and frame rate out of ffmpeg's textual report on an input and derives
 * the length in milliseconds and the frame total. parseVideoInfo reads only from the last "Input
 * #0," on, takes the first Duration line and the first video stream line, cuts that line with
 * parts and scans the pieces with findResolution and leadingDecimal. Numbers stay integer
 * fractions throughout, so the frame total is truncated exactly.
 */
#include "animation/VideoInfo.h"

#include <cctype>
#include <optional>
#include <vector>

namespace qm::animation {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as numerator / 10^scale, so that "29.97" and "05.50"
// are exact; nothing without a leading digit.
struct Decimal {
    // The digits with the decimal point removed.
    long long numerator = 0;
    // Ten to the number of fraction digits kept.
    long long denominator = 1;
};

// Example: " 29.97 fps" gives 2997/100, "05.50" gives 550/100, and "x5" gives nothing.
std::optional<Decimal> leadingDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
    Decimal d;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Once the integer part is past 100,000,000,000, a further digit gives nothing instead of
        // a number.
        if (d.numerator > 100'000'000'000LL) return std::nullopt;
        d.numerator = d.numerator * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        // Fraction digits past six are dropped: "1.23456789" gives 1234567/1000000.
        for (++i; i < text.size() && isDigit(text[i]) && d.denominator < 1'000'000; ++i) {
            d.numerator = d.numerator * 10 + (text[i] - '0');
            d.denominator *= 10;
        }
    }
    return d;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    size_t start = 0;
    // The <= makes a text ending in a line break give a final empty line, and an empty text one
    // empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        result.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return result;
}

// Parts at the commas outside parentheses: newer ffmpeg writes
// "yuv420p(tv, bt709, progressive)" as one part of the stream line.
std::vector<std::string_view> parts(std::string_view line) {
    std::vector<std::string_view> result;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '(') ++depth;
        // An unmatched ")" leaves depth at 0, so a stray one cannot hide later commas.
        if (line[i] == ')' && depth > 0) --depth;
        if (line[i] == ',' && depth == 0) {
            result.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last part runs to the end of the line; a line without a comma at depth 0 is one part.
    result.push_back(line.substr(start));
    return result;
}

// The first "digits x digits" in the text.
bool findResolution(std::string_view text, VideoInfo& info) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Starts only at the first digit of a run, so "1920x1080" is not also found from "920".
        if (!isDigit(text[i]) || (i > 0 && isDigit(text[i - 1]))) continue;
        size_t x = i;
        while (x < text.size() && isDigit(text[x])) ++x;
        if (x + 1 >= text.size() || text[x] != 'x' || !isDigit(text[x + 1])) continue;
        size_t end = x + 1;
        while (end < text.size() && isDigit(text[end])) ++end;
        // A side longer than six digits is passed over, which keeps stoi within int: "0x31637661"
        // is skipped as its right side has eight digits.
        if (x - i > 6 || end - x - 1 > 6) continue;
        info.resolution = std::string(text.substr(i, end - i));
        info.width = std::stoi(std::string(text.substr(i, x - i)));
        info.height = std::stoi(std::string(text.substr(x + 1, end - x - 1)));
        return true;
    }
    return false;
}

// A stream line: ffmpeg of old indented it by four blanks, newer ones by two.
bool isVideoStreamLine(std::string_view line) {
    size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    // Example: "    Stream #0:0(und): Video: h264" qualifies; a stream line without any indent
    // does not.
    if (indent < 2 || !line.substr(indent).starts_with("Stream #")) return false;
    // Only the first 35 characters are searched, case-insensitively, so "video" past them does not
    // count.
    std::string head(line.substr(0, 35));
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.find("video") != std::string::npos;
}

}  // namespace

// Example: "00:01:05.50" gives 0 + 60000 + 5500 = 65500; hours and minutes lose any fraction, and
// a text without two colons or a part not starting with a digit gives 0.
long long durationMilliseconds(std::string_view duration) {
    size_t first = duration.find(':');
    if (first == std::string_view::npos) return 0;
    size_t second = duration.find(':', first + 1);
    if (second == std::string_view::npos) return 0;
    auto hours = leadingDecimal(duration.substr(0, first));
    auto minutes = leadingDecimal(duration.substr(first + 1, second - first - 1));
    auto seconds = leadingDecimal(duration.substr(second + 1));
    if (!hours || !minutes || !seconds) return 0;
    return hours->numerator / hours->denominator * 3600000 + minutes->numerator / minutes->denominator * 60000 +
           seconds->numerator * 1000 / seconds->denominator;
}

VideoInfo parseVideoInfo(std::string_view text) {
    VideoInfo info;
    // With several reports in the text, only the last input's lines are read.
    size_t input = text.rfind("Input #0,");
    if (input == std::string_view::npos) return info;
    bool haveDuration = false, haveStream = false;
    std::optional<Decimal> rate;
    for (std::string_view line : lines(text.substr(input))) {
        // The value starts after the fixed twelve-character label; only the text before its first
        // comma is kept.
        if (!haveDuration && line.starts_with("  Duration: ")) {
            std::string_view value = line.substr(12);
            info.duration = std::string(value.substr(0, value.find(',')));
            haveDuration = true;
        } else if (!haveStream && isVideoStreamLine(line)) {
            haveStream = true;
            std::vector<std::string_view> fields = parts(line);
            // Starts at the third part and stops at the first one holding a resolution; the loop
            // body is empty on purpose of its condition.
            for (size_t i = 2; i < fields.size() && !findResolution(fields[i], info); ++i) {
            }
            // The frame rate is the fifth part when the stream has a bit
            // rate; without one that place holds "tbr", so a part that
            // says "fps" goes first.
            std::string_view rateField;
            for (std::string_view field : fields)
                if (field.ends_with(" fps") && leadingDecimal(field)) {
                    rateField = field;
                    break;
                }
            // Without an "fps" part, the fifth part is taken when it begins with a number.
            if (rateField.empty() && fields.size() >= 5 && leadingDecimal(fields[4])) rateField = fields[4];
            if (!rateField.empty()) {
                rate = leadingDecimal(rateField);
                // frameRate keeps the text as printed, "29.97" from " 29.97 fps", while rate holds
                // 2997/100 for the count.
                size_t start = rateField.find_first_not_of(' ');
                size_t end = start;
                while (end < rateField.size() && (isDigit(rateField[end]) || rateField[end] == '.')) ++end;
                info.frameRate = std::string(rateField.substr(start, end - start));
            }
        }
    }
    info.durationMs = durationMilliseconds(info.duration);
    // Example: 65500 ms at 29.97 fps gives 65500 × 2997 / (1000 × 100) = 1963.035, truncated to
    // 1963; the 128-bit product keeps large values from overflowing.
    if (rate && rate->denominator > 0)
        info.frameTotal = static_cast<long long>(static_cast<__int128>(info.durationMs) * rate->numerator /
                                                 (static_cast<__int128>(1000) * rate->denominator));
    return info;
}

}  // namespace qm::animation
