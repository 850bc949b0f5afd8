#pragma once
// The main window's habits in "QUILLMERE" of Habit.ini: position and size,
// the archive mini button's offsets and the window transparency. Parsed and
// written here only, so the windows never read the file themselves.

#include <optional>
#include <string_view>

#include "settings/HabitStore.h"

namespace qm {

struct WindowGeometry {
    int left = 240;
    int top = 120;
    int width = 900;
    int height = 640;
    bool operator==(const WindowGeometry&) const = default;
};

struct ButtonOffset {
    int left = 0;
    int top = 0;
    bool operator==(const ButtonOffset&) const = default;
};

class WindowHabits {
public:
    explicit WindowHabits(const HabitStore& habits) : habits_(habits) {}

    // A value that is missing or not a whole number keeps the designed one.
    WindowGeometry geometry() const;
    // The archive's floating save button, relative to the main window.
    ButtonOffset miniButtonOffset() const;
    bool write(const WindowGeometry& geometry) const;
    bool writeMiniButtonOffset(const ButtonOffset& miniButton) const;

    // "窗口透明度" in percent: below 10 becomes 10, unreadable is 100.
    int transparencyPercent() const;
    bool writeTransparencyPercent(int percent) const;
    static int percentFrom(std::string_view stored);
    // What the user typed as a custom transparency, kept within 10-100;
    // nothing when it is not a whole number.
    static std::optional<int> typedPercent(std::string_view typed);
    // Of 255: percent x 2.55, truncated.
    static int opacityOf(int percent);

private:
    const HabitStore& habits_;
};

}  // namespace qm
