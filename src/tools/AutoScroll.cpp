/*
 * Works out the auto-scroll pace from the slider and drives the timer port. setPosition, toggle
 * and stop change the period, where 0 means stopped, and tick moves the surface once each time the
 * timer fires. The static helpers turn slider positions and the typed count into labels and
 * numbers.
 */
#include "tools/AutoScroll.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace qm {

const std::array<const char*, 3>& AutoScroll::modeNames() {
    static const std::array<const char*, 3> names{"渐进滚动（按滚动条）", "渐进滚动（按行）", "页面滚动"};
    return names;
}

int AutoScroll::periodMs(int position) {
    // Position 50 gives 300 ms and position 1 gives 15000 ms; the initial position 45 gives 1800
    // ms.
    return (51 - position) * 300;
}

std::string AutoScroll::periodLabel(int position) {
    const int ms = periodMs(position);
    char buffer[32];
    // Whole hundredths: 300 ms is "0.30", never a rounding of a binary fraction.
    std::snprintf(buffer, sizeof buffer, "%s%d.%02d", ms < 0 ? "-" : "", std::abs(ms) / 1000,
                  (std::abs(ms) % 1000) / 10);
    return std::string(buffer) + "秒";
}

int AutoScroll::scrollCount(std::string_view typed) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    bool negative = false;
    if (!typed.empty() && (typed.front() == '-' || typed.front() == '+')) {
        negative = typed.front() == '-';
        typed.remove_prefix(1);
    }
    long long value = 0;
    size_t digits = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') break;
        // The value is capped at 1000000, so a long run of digits cannot overflow. "12abc" reads
        // as 12, and "-" on its own reads as 1.
        value = std::min<long long>(value * 10 + (c - '0'), 1000000);
        ++digits;
    }
    if (digits == 0) return 1;
    return static_cast<int>(negative ? -value : value);
}

void AutoScroll::setPosition(int position) {
    // Out-of-range positions are clamped, and the timer is only touched while scrolling is
    // running.
    position_ = std::clamp(position, kMinPosition, kMaxPosition);
    if (running_) timer_.setPeriod(periodMs(position_));
}

void AutoScroll::toggle() {
    running_ = !running_;
    timer_.setPeriod(running_ ? periodMs(position_) : 0);
}

void AutoScroll::stop() {
    if (!running_) return;
    running_ = false;
    timer_.setPeriod(0);
}

const char* AutoScroll::buttonCaption() const {
    return running_ ? "停止" : "开始";
}

void AutoScroll::tick(ScrollSurface& surface, int mode, int n) {
    const std::int64_t first = surface.firstVisibleLine();
    const std::int64_t screen = surface.linesOnScreen();
    switch (mode) {
        case ByScrollBar:
            surface.scrollLines(n);
            break;
        case ByLine:
            surface.goToLine(std::max<std::int64_t>(0, first + screen + n));
            break;
        case ByPage: {
            const double target = static_cast<double>(first + screen) + static_cast<double>(screen) * n * 0.6;
            surface.goToLine(std::max<std::int64_t>(0, static_cast<std::int64_t>(target)));
            break;
        }
        default:
            break;
    }
}

}  // namespace qm
