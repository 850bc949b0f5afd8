#pragma once
// A calendar date in the local time zone, and the arithmetic the start-up
// needs on it (days between two dates, the stored text form).

#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31

    static LocalDate today();
    // "2026-12-13"; "/" and "." separators are read too. Nothing for a text
    // that is not a valid date.
    static std::optional<LocalDate> parse(std::string_view text);
    std::string text() const;
    // Days from `earlier` to this date (negative when `earlier` is later).
    int daysSince(const LocalDate& earlier) const;
};

}  // namespace qm
