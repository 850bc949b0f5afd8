#pragma once
// The local date and time as the program's texts use it, and the clock that
// gives it. Whatever reads the time takes a LocalClock, so tests can set the
// moment.

#include <functional>

namespace qm {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;

    // 0 Sunday ... 6 Saturday, from the date.
    int weekday() const;
};

using LocalClock = std::function<LocalTime()>;

// The system's local time now.
LocalTime systemLocalTime();

}  // namespace qm
