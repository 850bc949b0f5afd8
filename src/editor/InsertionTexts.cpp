/*
 * Builds the texts of the common-text entries as Ansi strings. Numbers come from std::to_string or
 * snprintf, and each Chinese unit is the Ansi form of a UTF-8 literal, fetched through
 * ansiLiteral. dateTime reuses date and time, and weekday takes the day's name from
 * LocalTime::weekday.
 */
#include "editor/InsertionTexts.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <random>

#include "codec/TextCodec.h"

namespace qm {
namespace {

std::string number(int n) {
    return std::to_string(n);
}

const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

}  // namespace

std::string InsertionTexts::dottedDate(const LocalTime& t) {
    char text[32];
    // %02d pads month and day, so 2015-7-9 gives 2015.07.09, while the year is printed as it is.
    std::snprintf(text, sizeof text, "%d.%02d.%02d", t.year, t.month, t.day);
    return text;
}

std::string InsertionTexts::date(const LocalTime& t) {
    return number(t.year) + A("年") + number(t.month) + A("月") + number(t.day) + A("日");
}

std::string InsertionTexts::dateTime(const LocalTime& t) {
    std::string text = date(t);
    // A nonzero second needs the full time; otherwise the text stops at the last nonzero part,
    // e.g. 00:05:00 gives the date plus 0时5分, and 12:00:00 the date plus 12时.
    if (t.second != 0) return text + time(t);
    if (t.minute != 0) return text + number(t.hour) + A("时") + number(t.minute) + A("分");
    if (t.hour != 0) return text + number(t.hour) + A("时");
    return text;
}

std::string InsertionTexts::time(const LocalTime& t) {
    return number(t.hour) + A("时") + number(t.minute) + A("分") + number(t.second) + A("秒");
}

std::string InsertionTexts::weekday(const LocalTime& t) {
    static const std::array<const char*, 7> names = {"星期日", "星期一", "星期二", "星期三",
                                                     "星期四", "星期五", "星期六"};
    // weekday() is 0 for Sunday, matching names[0]; the space after the day separates the date
    // from the weekday name.
    return number(t.month) + A("月") + number(t.day) + A("日 ") + A(names[static_cast<size_t>(t.weekday())]);
}

std::string InsertionTexts::randomNumber() {
    // The generator is seeded anew on every call from the clock's tick count, so two calls within
    // the same tick give the same number.
    const auto seed = std::chrono::system_clock::now().time_since_epoch().count();
    std::mt19937 generator(static_cast<std::mt19937::result_type>(seed));
    return std::to_string(std::uniform_int_distribution<int>(0, 32767)(generator));
}

std::optional<std::string> InsertionTexts::repeated(std::string_view text, long long count) {
    // An empty text returns before the division below, which would otherwise divide by zero.
    if (count < 1 || text.empty()) return std::string();
    // Dividing the limit by the size tests count * size > kMaxRepeatedBytes without the product
    // overflowing; for a 10-byte text at most 26843545 copies pass.
    if (static_cast<unsigned long long>(count) > kMaxRepeatedBytes / text.size()) return std::nullopt;
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) out += text;
    return out;
}

}  // namespace qm
