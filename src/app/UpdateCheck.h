#pragma once
// The update check at start: at most once in five days, a small text file
// holding the newest version number is fetched; a number above this
// version's announces a new version.

#include <functional>
#include <string>
#include <string_view>

#include "app/LocalDate.h"

namespace qm {

class HabitStore;

class UpdateCheck {
public:
    static constexpr int kThisVersion = 2700;

    // True when "检查更新时间" is empty, unreadable, more than five days
    // before `today`, or after it (a clock set back must not stop checks).
    static bool due(std::string_view stored, const LocalDate& today);
    // When due, writes `today` to "检查更新时间" and calls `fetch`; returns
    // whether it did.
    static bool run(const HabitStore& habits, const LocalDate& today, const std::function<void()>& fetch);

    // The address of the version file ("更新地址"); empty means no check.
    static std::string address(const HabitStore& habits);
    // The answer as a version number; anything unreadable is 0.
    static int versionFrom(std::string_view answer);
    static bool announcesNewVersion(std::string_view answer) { return versionFrom(answer) > kThisVersion; }
};

}  // namespace qm
