// Any bytes as SetMe.txt: every key the file does not name keeps its
// default, and what was loaded saves and loads back the same.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingKey.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path file = [] {
        char pattern[] = "/tmp/qm-fuzz-settings-XXXXXX";
        return fs::path(::mkdtemp(pattern)) / "SetMe.txt";
    }();
    static const qm::SettingsStore defaults = qm::SettingsStore::withDefaults();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!qm::writeFileAtomic(file, bytes)) return 0;
    qm::SettingsStore store;
    store.load(file);
    if (bytes.empty()) return store.fileMissing() ? 0 : (__builtin_trap(), 0);
    for (size_t i = 0; i < qm::kSettingCount; ++i) {
        const qm::SettingDefinition& def = qm::settingDefinitions()[i];
        // A key the file never names has its default, never 0.
        if (bytes.find("[" + qm::utf8ToAnsi(def.name) + "]") != std::string_view::npos) continue;
        if (def.kind == qm::SettingKind::Integer && store.integer(def.key) != defaults.integer(def.key))
            __builtin_trap();
        if (def.kind == qm::SettingKind::Flag && store.flag(def.key) != defaults.flag(def.key)) __builtin_trap();
        if (def.kind == qm::SettingKind::Text && store.text(def.key) != defaults.text(def.key)) __builtin_trap();
    }
    // The repaired store written out loads back as it is, without repair.
    if (!store.save(file)) return 0;
    qm::SettingsStore again;
    again.load(file);
    if (again.fileRepaired()) __builtin_trap();
    return 0;
}
