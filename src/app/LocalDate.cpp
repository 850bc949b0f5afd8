/*
 * Converts between a LocalDate, the local calendar day from the system clock and the "YYYY-MM-DD"
 * text form, and counts days by mapping dates onto std::chrono day counts. parse reads three digit
 * groups split by '-', '/' or '.', skips spaces, and refuses anything std::chrono does not accept
 * as a real date.
 */
#include "app/LocalDate.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qm {
namespace {

// Going through sys_days makes a difference an exact day count across month lengths and leap
// years: 2024-03-01 minus 2024-02-28 gives 2.
std::chrono::sys_days toDays(const LocalDate& d) {
    namespace ch = std::chrono;
    return ch::sys_days{ch::year{d.year} / ch::month{static_cast<unsigned>(d.month)} /
                        ch::day{static_cast<unsigned>(d.day)}};
}

}  // namespace

LocalDate LocalDate::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<LocalDate> LocalDate::parse(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int index = 0;
    bool digitSeen = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Once a part passes 100000 any further digit is refused, so a part stays near a
            // million at most and the int cannot overflow.
            if (parts[index] > 100000) return std::nullopt;
            parts[index] = parts[index] * 10 + (c - '0');
            digitSeen = true;
        } else if ((c == '-' || c == '/' || c == '.') && digitSeen && index < 2) {
            ++index;
            digitSeen = false;
        } else if (c != ' ') {
            return std::nullopt;
        }
    }
    // "2026-12-" ends without a digit and "2026-12" has only two groups; both give nothing.
    if (index != 2 || !digitSeen) return std::nullopt;
    namespace ch = std::chrono;
    const ch::year_month_day ymd{ch::year{parts[0]}, ch::month{static_cast<unsigned>(parts[1])},
                                 ch::day{static_cast<unsigned>(parts[2])}};
    // ok() refuses month 13 or 2025-02-29.
    if (!ymd.ok()) return std::nullopt;
    return LocalDate{parts[0], parts[1], parts[2]};
}

std::string LocalDate::text() const {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

int LocalDate::daysSince(const LocalDate& earlier) const {
    return static_cast<int>((toDays(*this) - toDays(earlier)).count());
}

}  // namespace qm
