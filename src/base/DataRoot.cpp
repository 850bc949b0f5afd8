/*
 * Resolves the data root once per process and caches it. QUILLMERE_HOME wins; otherwise the
 * executable's folder is kept when its UserData (or, without one, the folder itself) is writable
 * and it is not an installed bin folder, and the XDG data folder is used in every other case.
 * Stored paths with either slash become native relative paths with empty, "." and ".." parts
 * dropped.
 */
#include "base/DataRoot.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace qm {
namespace {

std::optional<fs::path>& cachedRoot() {
    static std::optional<fs::path> root;
    return root;
}

bool isWritableFolder(const fs::path& folder) {
    // W_OK and X_OK together, since files can be created in a folder only if it can also be
    // entered.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path xdgDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share";
    // Without a usable HOME the data ends up under the system's temporary folder.
    return fs::temp_directory_path();
}

}  // namespace

fs::path DataRoot::runDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the run directory falls back to the XDG data folder.
    if (ec || exe.empty()) return xdgDataHome() / "quillmere";
    return exe.parent_path();
}

fs::path DataRoot::resolve() {
    if (const char* home = std::getenv("QUILLMERE_HOME"); home && *home) {
        fs::path p(home);
        std::error_code ec;
        return p.is_absolute() ? p : fs::absolute(p, ec);
    }
    return rootFor(runDirectory());
}

fs::path DataRoot::rootFor(const fs::path& run) {
    std::error_code ec;
    // Installed under a prefix (/usr/bin beside /usr/share/quillmere): the
    // program's folder is the system's, even for root, who could write it.
    if (run.filename() == "bin" && fs::is_directory(run.parent_path() / "share" / "quillmere", ec))
        return xdgDataHome() / "quillmere";
    // An existing writable UserData (or a writable run folder to create it in) keeps data beside the program.
    fs::path userData = run / "UserData";
    if (fs::is_directory(userData, ec) ? isWritableFolder(userData) : isWritableFolder(run)) return run;
    return xdgDataHome() / "quillmere";
}

const fs::path& DataRoot::root() {
    auto& cached = cachedRoot();
    if (!cached) cached = resolve();
    return *cached;
}

fs::path DataRoot::userData() {
    return root() / "UserData";
}

fs::path DataRoot::nativeRelative(std::string_view stored) {
    fs::path out;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = stored.size();
        std::string_view part = stored.substr(start, end - start);
        // "." and ".." never lead out of the data folder.
        if (!part.empty() && part != "." && part != "..") out /= std::string(part);
        start = end + 1;
    }
    return out;
}

fs::path DataRoot::userPath(std::string_view stored) {
    fs::path rel = nativeRelative(stored);
    auto it = rel.begin();
    // Only a first component named UserData is dropped, so "\\UserData\\a.txt" and "a.txt" both
    // map to root()/UserData/a.txt.
    if (it != rel.end() && *it == "UserData") {
        fs::path rest;
        for (++it; it != rel.end(); ++it) rest /= *it;
        rel = rest;
    }
    return userData() / rel;
}

void DataRoot::reset() {
    cachedRoot().reset();
}

}  // namespace qm
