/*
 * Decides whether the start-up update check is due from the date stored under "检查更新时间" in the
 * "QUILLMERE" section, records today's date before fetching, and reads a fetched answer as an
 * integer version. Stored values and answers are trimmed of blanks and a leading UTF-8 mark first.
 */
#include "app/UpdateCheck.h"

#include <charconv>

#include "codec/TextCodec.h"
#include "settings/HabitStore.h"

namespace qm {
namespace {

const std::string& section() {
    return ansiLiteral("QUILLMERE");
}
const std::string& dateKey() {
    return ansiLiteral("检查更新时间");
}

std::string_view trimmed(std::string_view text) {
    // Only ASCII space, tab, CR and LF count as blanks; the mark is removed after them, so blanks
    // following a mark stay.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // A byte-order mark in front of the number.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace

bool UpdateCheck::due(std::string_view stored, const LocalDate& today) {
    const auto last = LocalDate::parse(trimmed(stored));
    if (!last) return true;
    const int days = today.daysSince(*last);
    // A last check five days back is not due, six days back is; a stored date after today is due
    // too.
    return days > 5 || days < 0;
}

bool UpdateCheck::run(const HabitStore& habits, const LocalDate& today, const std::function<void()>& fetch) {
    if (!due(habits.read(section(), dateKey()), today)) return false;
    // The date is written before fetching, so a fetch that fails does not repeat at every start
    // within five days.
    habits.write(section(), dateKey(), today.text());
    if (fetch) fetch();
    return true;
}

std::string UpdateCheck::address(const HabitStore& habits) {
    return std::string(trimmed(habits.read(section(), ansiLiteral("更新地址"))));
}

int UpdateCheck::versionFrom(std::string_view answer) {
    const std::string_view text = trimmed(answer);
    int version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    // Trailing text such as "2701a", or a number too large for int, reads as 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return version;
}

}  // namespace qm
