/*
 * Converts the archive's zone-less wall-clock times to and from a signed count of seconds since
 * 1970-01-01, reads the local clock, and writes and reads back the program-text date forms the
 * browser shows. serial and fromSerial go through the day-count helpers below and floorDiv, so
 * times before 1970 work too. parseArchiveDateTime checks the field ranges and then round-trips
 * the result through serial and fromSerial. That round trip rejects dates that do not exist.
 */
#include "archive/ArchiveTime.h"

#include <ctime>

#include "codec/TextCodec.h"

namespace qm {

namespace {

// Howard Hinnant's days_from_civil / civil_from_days.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts from March, so January and February belong to the previous year and a leap day falls
    // at the end of a counted year. Traced for 1970-01-01: y becomes 1969, era 4, yoe 369, doy
    // 306, doe 135080, and 4*146097+135080 = 719468, so the final subtraction makes that date day
    // 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil. For example, z = -1 gives 1969-12-31, and z = 0 gives 1970-01-01.
void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Rounds toward minus infinity where plain division rounds toward zero. floorDiv(-1, 86400) is -1,
// not 0, so fromSerial puts one second before 1970 on the previous day with a rest of 86399
// (23:59:59).
long long floorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Reads an unsigned decimal number at `pos`; false when there is none.
bool number(std::string_view text, size_t& pos, int& value) {
    // Takes at most 9 digits, so the value always fits an int. A tenth digit is left unread, and
    // the literal that follows then fails on it.
    size_t start = pos;
    long long v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 9)
        v = v * 10 + (text[pos++] - '0');
    value = static_cast<int>(v);
    return pos > start;
}

// Compares bytes exactly and advances only on a match, so a failed literal leaves pos where it
// was.
bool literal(std::string_view text, size_t& pos, const std::string& word) {
    if (text.substr(pos, word.size()) != word) return false;
    pos += word.size();
    return true;
}

}  // namespace

long long ArchiveTime::dayNumber() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

long long ArchiveTime::serial() const {
    // The day count times 86400 plus the time of day. Fields are not range-checked here, so a 25th
    // hour simply carries into the next day.
    return dayNumber() * 86400 + hour * 3600LL + minute * 60LL + second;
}

ArchiveTime ArchiveTime::fromSerial(long long seconds) {
    ArchiveTime t;
    // The rest is always in 0..86399 because days is floored; for example, -90000 gives days -2
    // and rest 82800, which is 1969-12-30 23:00:00.
    const long long days = floorDiv(seconds, 86400);
    long long rest = seconds - days * 86400;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int ArchiveTime::isoWeekday() const {
    // 1970-01-01 was a Thursday (4).
    const long long w = (dayNumber() % 7 + 7 + 3) % 7;  // 0 = Monday
    return static_cast<int>(w) + 1;
}

ArchiveClock systemArchiveClock() {
    return [] {
        // localtime_r is the reentrant POSIX form. tm_year counts from 1900 and tm_mon from 0,
        // hence the +1900 and +1.
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return ArchiveTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     local.tm_sec};
    };
}

std::string archiveDateText(const ArchiveTime& t) {
    // Every row of the browser's list has one: the literals are looked up once.
    static const std::string& year = ansiLiteral("年");
    static const std::string& month = ansiLiteral("月");
    static const std::string& day = ansiLiteral("日");
    std::string text = std::to_string(t.year);
    text += year;
    text += std::to_string(t.month);
    text += month;
    text += std::to_string(t.day);
    text += day;
    return text;
}

std::string archiveDateTimeText(const ArchiveTime& t) {
    std::string text = archiveDateText(t);
    // Midnight shows the date alone. Otherwise the hour is always written, and minutes are written
    // when seconds are: 9:00:05 gives "9时0分5秒", 9:30:00 gives "9时30分", and 9:00:00 gives "9时".
    if (t.hour == 0 && t.minute == 0 && t.second == 0) return text;
    text += std::to_string(t.hour) + ansiLiteral("时");
    if (t.second != 0)
        return text + std::to_string(t.minute) + ansiLiteral("分") + std::to_string(t.second) + ansiLiteral("秒");
    if (t.minute != 0) return text + std::to_string(t.minute) + ansiLiteral("分");
    return text;
}

std::optional<ArchiveTime> parseArchiveDateTime(std::string_view text) {
    ArchiveTime t;
    size_t pos = 0;
    if (!number(text, pos, t.year) || !literal(text, pos, ansiLiteral("年")) || !number(text, pos, t.month) ||
        !literal(text, pos, ansiLiteral("月")) || !number(text, pos, t.day) || !literal(text, pos, ansiLiteral("日")))
        return std::nullopt;
    // The time parts are optional but only in order: hour alone, hour and minute, or all three.
    // Text after a date that does not start such a part fails.
    if (pos < text.size()) {
        if (!number(text, pos, t.hour) || !literal(text, pos, ansiLiteral("时"))) return std::nullopt;
        if (pos < text.size()) {
            if (!number(text, pos, t.minute) || !literal(text, pos, ansiLiteral("分"))) return std::nullopt;
            if (pos < text.size() && (!number(text, pos, t.second) || !literal(text, pos, ansiLiteral("秒"))))
                return std::nullopt;
        }
    }
    // Both forms must be consumed to the end. The range check catches out-of-range fields like
    // month 13, and the round trip below catches a day that exists in no month.
    if (pos != text.size() || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return std::nullopt;
    // A day past the month's end (2月30日) would silently become another date.
    if (ArchiveTime::fromSerial(t.serial()) != t) return std::nullopt;
    return t;
}

}  // namespace qm
