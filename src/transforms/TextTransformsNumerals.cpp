// Chinese numerals: the number at the start of a text, written the way a
// cheque or a document writes it (一十万零一十, 壹佰零伍).

#include <charconv>
#include <cmath>

#include "codec/TextCodec.h"
#include "transforms/TextTransforms.h"

namespace qm::TextTransforms {
namespace {

constexpr double kLargestWritable = 9999999999999.0;

struct NumeralWords {
    const char* digits[10];
    const char* units[13];  // units[i] follows a digit at position i; units[0] is empty
};

constexpr NumeralWords kPlain{{"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"},
                              {"", "十", "百", "千", "万", "十", "百", "千", "亿", "十", "百", "千", "万"}};
constexpr NumeralWords kFinancial{{"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"},
                                  {"", "拾", "佰", "仟", "万", "拾", "佰", "仟", "亿", "拾", "佰", "仟", "万"}};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads [blanks][sign]digits[.digits][(e|E)[sign]digits] from the start;
// reading stops at the first byte that does not fit, and nothing readable
// is 0. Only the decimal forms count: no hex, "inf" or "nan".
double leadingDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t mantissa = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    bool anyDigit = i > mantissa;
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        while (j < text.size() && isDigit(text[j])) ++j;
        anyDigit = anyDigit || j > i + 1;
        i = j;
    }
    if (!anyDigit) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t exponent = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        if (j > exponent) i = j;
    }
    // from_chars takes no "+" and is locale independent.
    std::string_view number = text.substr(start, i - start);
    bool negative = false;
    if (number.front() == '+' || number.front() == '-') {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0.0;
    const std::errc ec = std::from_chars(number.data(), number.data() + number.size(), value).ec;
    if (ec == std::errc::result_out_of_range) {
        // Beyond double range: a huge exponent overflows, a tiny one is 0.
        const bool tiny = number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

// The integer part, from its lowest digit upward, each non-zero digit with
// its unit; a zero writes one 零 when the digit below it was non-zero; the
// first non-zero digit of the 万 (4-7) or 亿 (8-12) group that stands above
// the group's own position also carries the group's word.
std::string integerWords(long long value, const NumeralWords& words) {
    std::string out;
    bool belowNonZero = false;
    bool groupSeen = false;
    for (int position = 0; value > 0; ++position, value /= 10) {
        if (position == 4 || position == 8) groupSeen = false;
        const int digit = static_cast<int>(value % 10);
        if (digit == 0) {
            if (belowNonZero) out.insert(0, words.digits[0]);
            belowNonZero = false;
            continue;
        }
        std::string piece = words.digits[digit];
        piece += words.units[position];
        if (position >= 4 && !groupSeen) {
            if (position > 8)
                piece += "亿";
            else if (position > 4 && position < 8)
                piece += "万";
            groupSeen = true;
        }
        out.insert(0, piece);
        belowNonZero = true;
    }
    return out;
}

}  // namespace

std::string ToChineseNumerals(std::string_view text, bool financialDigits) {
    const NumeralWords& words = financialDigits ? kFinancial : kPlain;
    const double number = leadingDecimal(ToHalfWidth(text));
    if (number == 0.0) return ansiLiteral("零");
    const double magnitude = std::fabs(number);
    if (!(magnitude <= kLargestWritable)) return ansiLiteral("溢出");

    double whole = std::floor(magnitude);
    const double scaled = (magnitude - whole) * 100.0;
    int hundredths = static_cast<int>(std::floor(scaled));
    if (scaled - hundredths + 1e-12 >= 0.5) ++hundredths;
    if (hundredths >= 100) {
        whole += 1.0;
        hundredths = 0;
    }

    std::string utf8 = number < 0 ? "负" : "";
    const std::string integer = integerWords(static_cast<long long>(whole), words);
    // A value that rounds to nothing (0.001) still reads as a number.
    if (integer.empty() && hundredths == 0) return ansiLiteral("零");
    utf8 += integer.empty() ? words.digits[0] : integer;
    if (hundredths > 0) {
        utf8 += "点";
        utf8 += words.digits[hundredths / 10];
        if (hundredths % 10 != 0) utf8 += words.digits[hundredths % 10];
    }
    return utf8ToAnsi(utf8);
}

}  // namespace qm::TextTransforms
