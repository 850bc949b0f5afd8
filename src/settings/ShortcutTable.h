#pragma once
// The six configurable shortcuts, stored as 20 integers: entries 1-6 switch
// shortcuts 1-6 on, entries 11-16 hold their virtual-key codes, the rest are 0.

#include <array>
#include <string>
#include <string_view>

namespace qm {

class ShortcutTable {
public:
    enum Action {
        OpenArchive = 0,       // Ctrl+Shift
        OpenExtensions = 1,    // Ctrl+Shift
        OpenSettings = 2,      // Ctrl+Shift
        EncodingToUtf8 = 3,    // Shift
        EncodingToAnsi = 4,    // Shift
        EncodingToUnicode = 5  // Shift
    };
    static constexpr int kActions = 6;
    static constexpr int kEntries = 20;

    bool enabled(int action) const { return entries_[action] == 1; }
    int keyCode(int action) const { return entries_[10 + action]; }
    void set(int action, bool enabled, int keyCode) {
        entries_[action] = enabled ? 1 : 0;
        entries_[10 + action] = keyCode;
    }
    // True when the action's modifier is Ctrl+Shift; false for Shift alone.
    static bool needsCtrl(int action) { return action < 3; }

    // The keys a shortcut may use: Q W E R A S D F F1-F5 (Windows virtual-key codes).
    static const std::array<int, 13>& allowedKeys();
    static std::string keyName(int keyCode);

    // All zeros, then exactly 20 comma-separated numbers or nothing.
    static ShortcutTable parse(std::string_view value);
    std::string serialize() const;

    const std::array<int, kEntries>& entries() const { return entries_; }
    bool operator==(const ShortcutTable&) const = default;

private:
    std::array<int, kEntries> entries_{};
};

}  // namespace qm
