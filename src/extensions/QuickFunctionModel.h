#pragma once
// The quick-function panel "快捷功能": the eight common extensions with
// their icons, names and short descriptions; clicking a slot runs it.

#include <array>

#include "extensions/CommonExtensions.h"

namespace qm {

class ExtensionLibrary;

class QuickFunctionModel {
public:
    explicit QuickFunctionModel(ExtensionLibrary& library) : library_(library) {}

    // Reads LikePI.ini again.
    void refresh();
    const std::array<ExtensionSlot, kCommonSlotCount>& entries() const { return slots_; }

    // index 0-7. An empty slot runs nothing (false).
    bool activate(int index);

private:
    ExtensionLibrary& library_;
    std::array<ExtensionSlot, kCommonSlotCount> slots_{};
};

}  // namespace qm
