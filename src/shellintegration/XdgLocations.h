#pragma once
// The XDG base folders the desktop integration writes into and reads from.
// Taken from the environment once and then passed around, so that tests
// point the whole integration at scratch folders.

#include <filesystem>
#include <vector>

namespace qm {

struct XdgLocations {
    std::filesystem::path dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME, else ~/.config
    // $XDG_DATA_DIRS, else /usr/local/share and /usr/share (most important first).
    std::vector<std::filesystem::path> dataDirs;

    static XdgLocations fromEnvironment();
};

}  // namespace qm
