/*
 * Keeps the eight slot IDs read once at construction; every change writes LikePI.ini through a
 * fresh CommonExtensions at its default path and then calls the hook.
 */
#include "extensions/CommonSlotsModel.h"

#include "codec/TextCodec.h"
#include "extensions/ExtensionLibrary.h"

namespace qm {

CommonSlotsModel::CommonSlotsModel(int placingId, std::function<void()> slotsChanged)
    : placingId_(placingId), slotsChanged_(std::move(slotsChanged)), ids_(CommonExtensions().read()) {}

std::string CommonSlotsModel::placingLabel() const {
    return ansiLiteral("正在设置:") + ExtensionLibrary::info(placingId_, ExtensionInfo::Name);
}

std::string CommonSlotsModel::slotName(int index) const {
    if (index < 0 || index >= kCommonSlotCount) return {};
    return ExtensionLibrary::info(ids_[static_cast<size_t>(index)], ExtensionInfo::Name);
}

bool CommonSlotsModel::place(int index) {
    return set(index, placingId_);
}

bool CommonSlotsModel::clear(int index) {
    return set(index, 0);
}

bool CommonSlotsModel::set(int index, int id) {
    if (index < 0 || index >= kCommonSlotCount) return false;
    // The held ID changes even when the write below fails, and the hook runs either way; only the
    // returned result tells whether the file took it.
    ids_[static_cast<size_t>(index)] = id;
    bool ok = CommonExtensions().write(index + 1, id);
    if (slotsChanged_) slotsChanged_();
    return ok;
}

bool CommonSlotsModel::writeAll() {
    bool ok = CommonExtensions().writeAll(ids_);
    if (slotsChanged_) slotsChanged_();
    return ok;
}

}  // namespace qm
