#pragma once
// The archive's date-time: a civil (wall-clock) time without a time zone, as
// the user saw it when the entry was saved. Differences are taken between
// wall-clock readings, so a daylight-saving change never moves an entry into
// another time class.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct ArchiveTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Seconds since 1970-01-01 00:00:00 of the same calendar (proleptic Gregorian).
    long long serial() const;
    static ArchiveTime fromSerial(long long seconds);
    // Days since 1970-01-01 of the date part.
    long long dayNumber() const;
    // The date part (midnight of the same day).
    ArchiveTime date() const { return {year, month, day, 0, 0, 0}; }
    // Monday = 1 ... Saturday = 6, Sunday = 7.
    int isoWeekday() const;
    ArchiveTime plusSeconds(long long seconds) const { return fromSerial(serial() + seconds); }

    bool operator==(const ArchiveTime&) const = default;
};

// Where "now" comes from; injected so tests and benchmarks fix the moment.
using ArchiveClock = std::function<ArchiveTime()>;
ArchiveClock systemArchiveClock();

// "%d年%d月%d日" (program text).
std::string archiveDateText(const ArchiveTime& time);
// The date text followed, when the time of day is not midnight, by
// "%d时%d分%d秒", "%d时%d分" or "%d时" (the shortest that is exact).
std::string archiveDateTimeText(const ArchiveTime& time);
// Either text form back; nothing when the text is not one of them.
std::optional<ArchiveTime> parseArchiveDateTime(std::string_view ansiText);

}  // namespace qm
