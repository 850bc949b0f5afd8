/*
 * Reads the XDG base-directory variables into an XdgLocations. When a variable is unset, empty or
 * relative, the standard default is used instead.
 */
#include "shellintegration/XdgLocations.h"

#include <cstdlib>
#include <string_view>

namespace fs = std::filesystem;

namespace qm {
namespace {

// Relative values are invalid by the base-directory rules and are ignored.
fs::path absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || !fs::path(value).is_absolute()) return {};
    return value;
}

fs::path home() {
    const char* value = std::getenv("HOME");
    // Without HOME, the default data and config folders end up under the system temporary folder.
    return value && *value ? fs::path(value) : fs::temp_directory_path();
}

}  // namespace

XdgLocations XdgLocations::fromEnvironment() {
    XdgLocations where;
    where.dataHome = absoluteFromEnv("XDG_DATA_HOME");
    if (where.dataHome.empty()) where.dataHome = home() / ".local" / "share";
    where.configHome = absoluteFromEnv("XDG_CONFIG_HOME");
    if (where.configHome.empty()) where.configHome = home() / ".config";
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An empty XDG_DATA_DIRS counts as unset. Example: ":/opt/share:rel" keeps only /opt/share,
    // because the empty part and the relative part are skipped.
    std::string_view list = dirs && *dirs ? std::string_view(dirs) : std::string_view("/usr/local/share:/usr/share");
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view part = list.substr(0, colon);
        if (!part.empty() && fs::path(part).is_absolute()) where.dataDirs.emplace_back(part);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return where;
}

}  // namespace qm
