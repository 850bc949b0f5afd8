/*
 * Reads the system clock into LocalTime's fields and derives the weekday from the calendar date
 * alone.
 */
#include "editor/LocalTime.h"

#include <chrono>
#include <ctime>

namespace qm {

LocalTime systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // tm_year counts from 1900 and tm_mon from 0, hence the added 1900 and 1.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

int LocalTime::weekday() const {
    const std::chrono::sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                     std::chrono::day{static_cast<unsigned>(day)}};
    return static_cast<int>(std::chrono::weekday{date}.c_encoding());
}

}  // namespace qm
