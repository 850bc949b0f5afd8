/*
 * Window habits are read from and written to the "QUILLMERE" section of the habit store, each
 * value on its own key. Reads parse a whole integer and fall back field by field to a designed
 * value, and writes batch related keys into one update of the file. The static helpers turn stored
 * or typed transparency text into a percent and a percent into an opacity of 255.
 */
#include "settings/WindowHabits.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "codec/TextCodec.h"

namespace qm {
namespace {

const std::string& section() {
    return ansiLiteral("QUILLMERE");
}

// Only spaces are trimmed, and from_chars must consume all the rest: "12px", "+5", an empty string
// or a number beyond int give nothing, while "-5" gives -5.
std::optional<int> integerFrom(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int readInteger(const HabitStore& habits, const char* utf8Key, int fallback) {
    return integerFrom(habits.read(section(), ansiLiteral(utf8Key))).value_or(fallback);
}

void put(IniDocument& ini, const char* utf8Key, int value) {
    ini.write(section(), ansiLiteral(utf8Key), std::to_string(value));
}

}  // namespace

WindowGeometry WindowHabits::geometry() const {
    // Each of the four fields falls back on its own, so a damaged width alone still keeps the
    // stored left, top and height.
    const WindowGeometry designed;
    return {readInteger(habits_, "窗口左边", designed.left), readInteger(habits_, "窗口顶边", designed.top),
            readInteger(habits_, "窗口宽度", designed.width), readInteger(habits_, "窗口高度", designed.height)};
}

ButtonOffset WindowHabits::miniButtonOffset() const {
    return {readInteger(habits_, "zervaMINI窗口相对左边", 0), readInteger(habits_, "zervaMINI窗口相对顶边", 0)};
}

bool WindowHabits::write(const WindowGeometry& geometry) const {
    // All four keys go into a single update, so the file is rewritten once rather than four times.
    return habits_.file().update([&](IniDocument& ini) {
        put(ini, "窗口高度", geometry.height);
        put(ini, "窗口宽度", geometry.width);
        put(ini, "窗口左边", geometry.left);
        put(ini, "窗口顶边", geometry.top);
    });
}

bool WindowHabits::writeMiniButtonOffset(const ButtonOffset& miniButton) const {
    return habits_.file().update([&](IniDocument& ini) {
        put(ini, "zervaMINI窗口相对左边", miniButton.left);
        put(ini, "zervaMINI窗口相对顶边", miniButton.top);
    });
}

int WindowHabits::transparencyPercent() const {
    return percentFrom(habits_.read(section(), ansiLiteral("窗口透明度"), "100"));
}

bool WindowHabits::writeTransparencyPercent(int percent) const {
    return habits_.write(section(), ansiLiteral("窗口透明度"), std::to_string(percent));
}

int WindowHabits::percentFrom(std::string_view stored) {
    // Only the lower limit applies to a stored value: "5" gives 10, "abc" gives 100, and "150"
    // stays 150.
    return std::max(10, integerFrom(stored).value_or(100));
}

std::optional<int> WindowHabits::typedPercent(std::string_view typed) {
    const auto percent = integerFrom(typed);
    if (!percent) return std::nullopt;
    return std::clamp(*percent, 10, 100);
}

int WindowHabits::opacityOf(int percent) {
    // Integer division truncates: 50 gives 12750 / 100 = 127, and the clamp holds out-of-range
    // percents within 0 to 255.
    return std::clamp(percent * 255 / 100, 0, 255);
}

}  // namespace qm
