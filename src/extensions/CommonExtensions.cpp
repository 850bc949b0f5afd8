/*
 * Reads and writes the eight common-extension IDs in LikePI.ini through IniFile, and looks up what
 * a slot shows through ExtensionLibrary::info.
 */
#include "extensions/CommonExtensions.h"

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "codec/TextCodec.h"
#include "extensions/ExtensionLibrary.h"
#include "settings/IniFile.h"

namespace qm {
namespace {

const std::string& section() {
    // The section name goes to IniFile in its Ansi form.
    return ansiLiteral("常用扩展");
}

}  // namespace

std::filesystem::path CommonExtensions::defaultPath() {
    // The file is matched by name without regard to case inside the user-data folder.
    return findFileIgnoringCase(DataRoot::userData(), "LikePI.ini");
}

CommonSlotIds CommonExtensions::read() const {
    IniDocument ini = IniFile(file_).document();
    CommonSlotIds ids{};
    for (int slot = 1; slot <= kCommonSlotCount; ++slot)
        ids[static_cast<size_t>(slot - 1)] =
            static_cast<int>(ansi::leadingNumber(ini.read(section(), std::to_string(slot), "0")));
    return ids;
}

bool CommonExtensions::write(int slot, int id) const {
    if (slot < 1 || slot > kCommonSlotCount) return false;
    return IniFile(file_).write(section(), std::to_string(slot), std::to_string(id));
}

bool CommonExtensions::writeAll(const CommonSlotIds& ids) const {
    // All eight keys are written in one update of the document instead of eight separate writes.
    return IniFile(file_).update([&](IniDocument& ini) {
        for (int slot = 1; slot <= kCommonSlotCount; ++slot)
            ini.write(section(), std::to_string(slot), std::to_string(ids[static_cast<size_t>(slot - 1)]));
    });
}

ExtensionSlot CommonExtensions::describe(int id) {
    ExtensionSlot slot;
    slot.id = id;
    slot.name = ExtensionLibrary::info(id, ExtensionInfo::Name);
    // An ID that names nothing, such as 0, returns with description and icon left empty.
    if (slot.empty()) return slot;
    slot.shortDescription = ExtensionLibrary::info(id, ExtensionInfo::ShortDescription);
    slot.icon = ExtensionLibrary::info(id, ExtensionInfo::Icon);
    return slot;
}

}  // namespace qm
