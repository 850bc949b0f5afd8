/*
 * Fills kCommonSlotCount panel slots from CommonExtensions; activating a slot runs its extension
 * through the ExtensionLibrary.
 */
#include "extensions/QuickFunctionModel.h"

#include "extensions/ExtensionLibrary.h"

namespace qm {

void QuickFunctionModel::refresh() {
    CommonSlotIds ids = CommonExtensions().read();
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i] = CommonExtensions::describe(ids[i]);
}

bool QuickFunctionModel::activate(int index) {
    // An index outside the slots returns false without touching them.
    if (index < 0 || index >= kCommonSlotCount) return false;
    const ExtensionSlot& slot = slots_[static_cast<size_t>(index)];
    return !slot.empty() && library_.run(slot.id);
}

}  // namespace qm
