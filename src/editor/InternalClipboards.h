#pragma once
// The editor's own clipboards: six text slots that live for the process
// (not saved), all empty at start. Slots 1-3 are the menu's x1, x2 and x3.

#include <array>
#include <string>
#include <string_view>

namespace qm {

class InternalClipboards {
public:
    static constexpr int kSlots = 6;

    // The process-wide slots.
    static InternalClipboards& global();

    // Slot 1 ... 6 (UTF-8); a number outside that range reads as empty and is not written.
    const std::string& slot(int number) const;
    void set(int number, std::string_view utf8);
    bool empty(int number) const { return slot(number).empty(); }

private:
    std::array<std::string, kSlots> slots_;
};

}  // namespace qm
