#include <cstdint>
#include <string_view>

#include "settings/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qm::SettingsStore store = qm::SettingsStore::withDefaults();
    store.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // What was parsed must serialize and parse back to the same store.
    qm::SettingsStore again;
    again.parse(store.serialize());
    if (!(again == store)) __builtin_trap();
    return 0;
}
