#pragma once
// The window "设置常用扩展": places one extension into one of the eight
// slots of LikePI.ini, or empties a slot. Every write is followed by the
// slotsChanged hook (the quick-function panel reads the file again).

#include <functional>
#include <string>

#include "extensions/CommonExtensions.h"

namespace qm {

class CommonSlotsModel {
public:
    CommonSlotsModel(int placingId, std::function<void()> slotsChanged = {});

    // "正在设置:" + the name of the extension being placed (Ansi).
    std::string placingLabel() const;
    // The name of the extension in a slot (index 0-7), empty for an empty slot.
    std::string slotName(int index) const;
    const CommonSlotIds& ids() const { return ids_; }

    // Writes the extension being placed into the slot.
    bool place(int index);
    // Writes "0" into the slot.
    bool clear(int index);
    // Writes all eight slots as the window holds them.
    bool writeAll();

private:
    bool set(int index, int id);

    int placingId_;
    std::function<void()> slotsChanged_;
    CommonSlotIds ids_{};
};

}  // namespace qm
