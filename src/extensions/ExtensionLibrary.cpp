/*
 * Turns an extension ID into either a built-in, found with findBuiltin, or an external plug-in
 * record, read through a new PluginRegistry on each call, and answers questions about it or
 * launches it. Plug-ins and the 1003 component are started through the ProgramLauncher given at
 * construction. Other built-ins only act after bindBuiltin has stored a function for their ID.
 */
#include "extensions/ExtensionLibrary.h"

#include <system_error>

#include "base/DataRoot.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "extensions/BuiltinExtensions.h"
#include "extensions/PluginLaunch.h"

namespace fs = std::filesystem;

namespace qm {

ExtensionLibrary::ExtensionLibrary(ProgramLauncher& launcher) : launcher_(launcher) {}

// Built-ins are checked first, so an ID that findBuiltin knows never reaches the registry.
std::string ExtensionLibrary::info(int id, ExtensionInfo kind) {
    if (const BuiltinExtension* builtin = findBuiltin(id)) {
        switch (kind) {
            case ExtensionInfo::Name:
                return builtinName(*builtin);
            case ExtensionInfo::ShortDescription:
                return builtinShortDescription(*builtin);
            case ExtensionInfo::Detail:
                return builtinDetail(*builtin);
            case ExtensionInfo::About:
                return builtinAbout(*builtin);
            case ExtensionInfo::Icon:
                return builtinIcon(*builtin);
        }
        return {};
    }
    if (id <= PluginRegistry::kIdFloor) return {};
    PluginRegistry registry;
    std::optional<ExternalPlugin> plugin = registry.find(id);
    if (!plugin) return {};
    switch (kind) {
        case ExtensionInfo::Name:
            return plugin->name;
        case ExtensionInfo::ShortDescription:
            return plugin->shortDescription;
        case ExtensionInfo::Detail:
            // Detail and Icon come from separate registry calls, not from the record returned by
            // find.
            return registry.description(id);
        case ExtensionInfo::About:
            // For example, path "a.exe" and about text "x" give "a.exe\r\n\r\nx".
            return plugin->filePath + "\r\n\r\n" + plugin->about;
        case ExtensionInfo::Icon:
            return registry.icon(id);
    }
    return {};
}

bool ExtensionLibrary::run(int id) {
    // 1003 is handled before the table of bound built-ins, so it runs its component even when
    // nothing is bound to it.
    if (id == kTextCalculatorId) return runTextCalculator();
    if (findBuiltin(id)) {
        auto bound = builtins_.find(id);
        // A built-in with no bound function reports false and launches nothing.
        if (bound == builtins_.end()) return false;
        bound->second();
        return true;
    }
    if (id <= PluginRegistry::kIdFloor) return false;
    std::optional<ExternalPlugin> plugin = PluginRegistry().find(id);
    if (!plugin) return false;
    // The launch is planned against DataRoot::root(), and the launcher's result is returned as it
    // is.
    return carryOut(planPluginLaunch(*plugin, DataRoot::root()), launcher_);
}

int ExtensionLibrary::allocateId(std::string_view filePath) {
    return PluginRegistry().allocateId(filePath);
}

void ExtensionLibrary::bindBuiltin(int id, std::function<void()> open) {
    // An empty function erases the binding, so isBound is false again afterwards.
    if (open)
        builtins_[id] = std::move(open);
    else
        builtins_.erase(id);
}

bool ExtensionLibrary::isBound(int id) const {
    return id == kTextCalculatorId || builtins_.count(id) > 0;
}

fs::path ExtensionLibrary::textCalculatorProgram() {
    fs::path folder = DataRoot::userPath("PlugIns") / "文本计算器";
    std::error_code ec;
    // The name without extension is tried first and the first regular file found wins. A
    // filesystem error goes into ec and counts as not found.
    for (const char* name : {"文本计算器", "文本计算器.exe"})
        if (fs::is_regular_file(folder / name, ec)) return folder / name;
    return {};
}

bool ExtensionLibrary::runTextCalculator() {
    fs::path program = textCalculatorProgram();
    if (!program.empty()) return carryOut(planProgramStart(program, false), launcher_);
    // When neither program exists, the user is told where to get the component, and false is
    // returned.
    userPrompt().message(
        ansiLiteral("从Quillmere2.1版本起，此组件不再是自带组件，请到") + kComponentDownloadPage + ansiLiteral("下载"),
        ansiLiteral("组件不存在"), MessageIcon::Information);
    return false;
}

}  // namespace qm
