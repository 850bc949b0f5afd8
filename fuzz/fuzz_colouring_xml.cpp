// The three code-colouring readers (stylers.xml, langs.xml, config.xml) and
// the style writer on arbitrary bytes: no crash, and a table that was read
// reads back the same after being written into its own file.

#include <cstdint>
#include <string_view>

#include "preview/ColouringFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)qm::readLangs(bytes);
    qm::ConfigReadError error{};
    if (auto config = qm::readColouringConfig(bytes, &error)) {
        const std::string written = qm::writeColouringConfig(bytes, *config);
        if (qm::readColouringConfig(written) != config) __builtin_trap();
    }
    if (auto styles = qm::readStylers(bytes)) {
        const auto written = qm::writeStylers(bytes, *styles);
        if (!written) __builtin_trap();
        auto again = qm::readStylers(*written);
        if (!again) __builtin_trap();
        // Names and styles keep their values through GB2312 only when they
        // have a GB2312 form; the numbers always do.
        if (again->lexers.size() != styles->lexers.size()) __builtin_trap();
        for (std::size_t i = 0; i < styles->lexers.size(); ++i) {
            const auto& before = styles->lexers[i].styles;
            const auto& after = again->lexers[i].styles;
            if (before.size() != after.size()) __builtin_trap();
            for (std::size_t j = 0; j < before.size(); ++j)
                if (before[j].foreground != after[j].foreground || before[j].fontStyle != after[j].fontStyle ||
                    before[j].fontSize != after[j].fontSize)
                    __builtin_trap();
        }
    }
    return 0;
}
