#pragma once
// Scratch XDG folders for the desktop-integration tests, a MIME glob list
// of our own (so results never depend on the machine's database) and a
// snapshot of a folder tree to compare before and after.

#include <map>
#include <string>

#include "base/FileIO.h"
#include "shellintegration/MimeGlobs.h"
#include "shellintegration/XdgLocations.h"
#include "support/TempDir.h"

namespace qm::test {

struct ShellRig {
    TempDir dir;
    XdgLocations where{dir.path() / "data", dir.path() / "config", {dir.path() / "system"}};

    ShellRig() {
        std::filesystem::create_directories(where.dataHome);
        std::filesystem::create_directories(where.configHome);
        std::filesystem::create_directories(dir.path() / "system" / "mime");
        writeFileAtomic(dir.path() / "system" / "mime" / "globs2",
                        "# test database\n"
                        "50:text/plain:*.txt\n"
                        "50:text/x-ini:*.ini\n"
                        "50:text/x-log:*.log\n"
                        "50:text/html:*.html\n"
                        "10:text/x-readme:README*\n");
    }
    MimeGlobs globs() const { return MimeGlobs::load(where); }
};

// Every file and folder below `root` with its bytes and mode; folders as "/".
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!std::filesystem::exists(root, ec)) return out;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        std::string rel = std::filesystem::relative(item.path(), root).string();
        std::string mode = std::to_string(int(std::filesystem::status(item.path()).permissions()));
        if (item.is_directory()) {
            out[rel + "/"] = mode;
        } else {
            std::string bytes;
            readFile(item.path(), bytes);
            out[rel] = mode + ":" + bytes;
        }
    }
    return out;
}

}  // namespace qm::test
