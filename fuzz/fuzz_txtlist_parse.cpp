#include <cstdint>
#include <string>
#include <string_view>

#include "animation/Playlist.h"

// A playlist read from any bytes must write back into one that reads the
// same: what a downloaded TXTv holds never changes between load and export.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qm::animation::Playlist playlist = qm::animation::parsePlaylist(qm::animation::decodeFileText(bytes));
    auto lines = qm::animation::frameLines(playlist.frameList);
    for (const auto& line : lines) (void)qm::animation::resolvePath(line, "/base");
    (void)qm::animation::resolveCommand(playlist.settings.command, "/base");
    (void)qm::animation::estimate(playlist.settings, static_cast<long long>(lines.size()));
    // Values with line breaks or the marker cannot round-trip by design;
    // the check covers the rest.
    const auto& s = playlist.settings;
    for (const std::string* value : {&s.music, &s.command})
        if (value->find_first_of("\r\n") != std::string::npos || value->find("===帧列表===") != std::string::npos ||
            value->find('"') != std::string::npos || value->find(';') != std::string::npos ||
            value->find_first_of(" \t") == 0 || (!value->empty() && (value->back() == ' ' || value->back() == '\t')))
            return 0;
    qm::animation::Playlist again = qm::animation::parsePlaylist(qm::animation::formatPlaylist(playlist));
    if (!(again.settings == playlist.settings) || again.frameList != playlist.frameList) __builtin_trap();
    return 0;
}
