/*
 * Holds the library window's state: the built-in and external item lists that refresh rebuilds,
 * and the current extension's details that select fills. Names and icons come from
 * BuiltinExtensions and PluginRegistry, details come through ExtensionLibrary::info, and launches
 * go to the ExtensionLibrary held by reference.
 */
#include "extensions/ExtensionLibraryModel.h"

#include <algorithm>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "extensions/BuiltinExtensions.h"
#include "extensions/ExtensionLibrary.h"
#include "extensions/PluginRegistry.h"

namespace qm {

ExtensionLibraryModel::ExtensionLibraryModel(ExtensionLibrary& library) : library_(library) {
    // Both lists are filled at construction, before the window reads them.
    refresh();
}

void ExtensionLibraryModel::refresh() {
    builtins_.clear();
    for (const BuiltinExtension& builtin : builtinExtensions())
        builtins_.push_back({builtin.id, builtinName(builtin), builtinIcon(builtin)});
    externals_.clear();
    PluginRegistry registry;
    for (const ExternalPlugin& plugin : registry.load())
        externals_.push_back({plugin.id, plugin.name, registry.icon(plugin.id)});
    // The current extension may have gone (deleted, or the list changed outside).
    if (details_.id != 0 && ExtensionLibrary::info(details_.id, ExtensionInfo::Name).empty()) details_ = {};
}

bool ExtensionLibraryModel::isExternal(int id) const {
    return std::any_of(externals_.begin(), externals_.end(), [id](const ExtensionItem& item) { return item.id == id; });
}

bool ExtensionLibraryModel::select(int id) {
    // IDs of 1000 or below leave the current extension as it was.
    if (id <= 1000) return false;
    details_.id = id;
    details_.name = ExtensionLibrary::info(id, ExtensionInfo::Name);
    details_.shortDescription = ExtensionLibrary::info(id, ExtensionInfo::ShortDescription);
    details_.detail = ExtensionLibrary::info(id, ExtensionInfo::Detail);
    details_.about = ExtensionLibrary::info(id, ExtensionInfo::About);
    details_.icon = ExtensionLibrary::info(id, ExtensionInfo::Icon);
    return true;
}

bool ExtensionLibraryModel::openCurrent() {
    // With nothing current (id 0), nothing runs.
    return details_.id != 0 && library_.run(details_.id);
}

bool ExtensionLibraryModel::activate(int id) {
    if (id <= 100) return false;
    // The result of run is ignored: any ID above 100 returns true, even when nothing launched.
    library_.run(id);
    return true;
}

bool ExtensionLibraryModel::deletePlugin(int id) {
    // Only IDs in the external list from the last refresh can be deleted, so built-ins never reach
    // the registry here.
    if (!isExternal(id)) return false;
    std::string name = ExtensionLibrary::info(id, ExtensionInfo::Name);
    if (userPrompt().confirm(ansiLiteral("删除 ") + name + ansiLiteral("确定？"), ConfirmLayout::OkCancel,
                             ansiLiteral("删除确认")) == ConfirmResult::Cancel)
        return false;
    bool removed = PluginRegistry().remove(id);
    // The lists are rebuilt even when removal failed, so they match what the registry holds.
    refresh();
    return removed;
}

}  // namespace qm
