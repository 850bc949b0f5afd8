// The text colour scheme and interface skin readers on arbitrary bytes: a
// damaged file must read as some scheme or skin, never crash or hang.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "appearance/InterfaceSkin.h"
#include "settings/SettingsForm.h"
#include "settings/TextColourScheme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const qm::TextColourScheme scheme = qm::TextColourScheme::parse(bytes);
    for (const auto& entry : qm::TextColourScheme::entries()) {
        const int n = scheme.number(entry.setting);
        // Every value a damaged file yields is one the editor can show.
        if (n < 0 || n > 0xFFFFFF) __builtin_trap();
    }
    // What is read survives a write and a read unchanged.
    if (qm::TextColourScheme::parse(scheme.serialize()) != scheme) __builtin_trap();
    qm::SettingsForm form;
    scheme.applyTo(form);

    // Pictures are looked up below a folder that does not exist: the
    // reader must not care whether a named file is there.
    const qm::InterfaceSkin skin = qm::InterfaceSkin::parse(bytes, "/nonexistent-quillmere-fuzz/UI");
    for (const char* caption : {"主菜单", "工具", "关于"}) (void)skin.topButton(caption);
    for (const char* caption : {"搜索", "快捷"}) (void)skin.toolbarButton(caption);
    for (const char* caption : {"保存", "Zerva库"}) (void)skin.sideMenuButton(caption);
    if (skin.topBar.height < 0 || skin.toolbar.height < 0 || skin.archiveButton.width < 0) __builtin_trap();
    if (skin.bottomBar.backgroundColour &&
        (*skin.bottomBar.backgroundColour < 0 || *skin.bottomBar.backgroundColour > 0xFFFFFF))
        __builtin_trap();
    if (skin.titleSuffix.find('\n') != std::string::npos) __builtin_trap();
    return 0;
}
