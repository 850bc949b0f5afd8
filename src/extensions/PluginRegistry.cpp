/*
 * Keeps the registry of external plug-ins in one folder: a list INI that maps IDs to file paths
 * and holds the last allocated ID, plus a record INI and optional icon and RTF files for each ID.
 * Every file name goes through findFileIgnoringCase, so a file already on disk in another letter
 * case is the one read and rewritten. Readers take the IDs from a raw line scan of the list file
 * and then read each record through IniFile. Writers create the folder first and then go through
 * an IniFile update or an atomic file write, so a half-written file is not left behind by these
 * calls.
 */
#include "extensions/PluginRegistry.h"

#include <algorithm>
#include <system_error>

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/IniFile.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// Section and key names pass through ansiLiteral like every other text stored here, so they
// compare equal with what the files hold.
const std::string& listSection() {
    return ansiLiteral("ID List");
}
const std::string& allocationSection() {
    return ansiLiteral("ID分配参数");
}
const std::string& lastIdKey() {
    return ansiLiteral("最后ID");
}
const std::string& recordSection() {
    return ansiLiteral("插件属性");
}

// INI values hold one line; line breaks in a text (an about text pasted
// from elsewhere) are kept as the program's line-break marker.
std::string toValue(std::string_view text) {
    return HistoryList::escapeLineBreaks(text);
}
// Reverses toValue, so a text written by writeRecord and read back by readRecord keeps its line
// breaks.
std::string fromValue(std::string_view value) {
    return HistoryList::unescapeLineBreaks(value);
}

}  // namespace

// The exact name is tried first, so the folder is listed only when that file is missing. Only
// ASCII letters are folded: "pi_7002.ini" on disk matches "PI_7002.Ini". With no match, or a
// folder that cannot be listed, the path as written comes back, so a writer creates the file under
// that name.
fs::path findFileIgnoringCase(const fs::path& folder, std::string_view name) {
    fs::path exact = folder / std::string(name);
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    std::string wanted = ansi::upperAscii(name);
    // An iteration error ends the search quietly; among names that differ only in case, the first
    // in directory order wins.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (ansi::upperAscii(it->path().filename().string()) == wanted) return it->path();
    return exact;
}

fs::path PluginRegistry::defaultFolder() {
    return DataRoot::userPath("PlugIns");
}

fs::path PluginRegistry::listFile() const {
    return findFileIgnoringCase(folder_, "IDlist.ini");
}

fs::path PluginRegistry::pluginFile(int id, std::string_view extension) const {
    return findFileIgnoringCase(folder_, "PI_" + std::to_string(id) + "." + std::string(extension));
}

// The list is scanned as raw lines rather than through IniFile, so IDs come back in file order and
// a duplicated line yields the ID twice.
std::vector<int> PluginRegistry::listedIds() const {
    std::string bytes;
    if (!readFile(listFile(), bytes)) return {};
    // Lines end with CR LF; a file edited with LF alone is read the same way.
    std::vector<std::string> lines = ansi::splitBytes(bytes, "\n");
    std::vector<int> ids;
    for (size_t i = 3; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.ends_with('\r')) line.remove_suffix(1);
        // "7003=%\tools\a.exe" gives leadingNumber("7003"), that is 7003.
        ids.push_back(static_cast<int>(ansi::leadingNumber(line.substr(0, line.find('=')))));
    }
    return ids;
}

// A listed ID without a PI_<id>.Ini gives nothing. The folder flag is true only for a value equal
// to the stored 真 literal; any other value reads as false.
std::optional<ExternalPlugin> PluginRegistry::readRecord(int id) const {
    fs::path file = pluginFile(id, "Ini");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    IniDocument ini = IniFile(file).document();
    const std::string& s = recordSection();
    ExternalPlugin plugin;
    plugin.id = id;
    plugin.name = fromValue(ini.read(s, ansiLiteral("名称")));
    plugin.shortDescription = fromValue(ini.read(s, ansiLiteral("简短描述")));
    plugin.filePath = fromValue(ini.read(s, ansiLiteral("文件路径")));
    plugin.folder = ini.read(s, ansiLiteral("文件夹")) == ansiLiteral("真");
    plugin.about = fromValue(ini.read(s, ansiLiteral("关于")));
    return plugin;
}

// Listed IDs without a record are dropped, and an ID listed twice appears twice.
std::vector<ExternalPlugin> PluginRegistry::load() const {
    std::vector<ExternalPlugin> plugins;
    for (int id : listedIds())
        if (std::optional<ExternalPlugin> plugin = readRecord(id)) plugins.push_back(std::move(*plugin));
    return plugins;
}

// Both conditions are needed: a record file whose ID is not in the list is not found.
std::optional<ExternalPlugin> PluginRegistry::find(int id) const {
    std::vector<int> ids = listedIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return std::nullopt;
    return readRecord(id);
}

// Reading 最后ID, choosing the ID and writing both keys happen in one update, so the list and 最后ID
// change together. Example: 最后ID below 7000 becomes 7001 and the new ID is 7002; if 7002 is listed
// or PI_7002.Ini exists, 7003 is taken and stored as 最后ID. When the update fails, id is not
// returned and the result is 0. An error from creating the folder is not checked; the update's
// result decides.
int PluginRegistry::allocateId(std::string_view filePath) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    int id = 0;
    bool written = IniFile(listFile()).update([&](IniDocument& ini) {
        long long last = ansi::leadingNumber(ini.read(allocationSection(), lastIdKey()));
        if (last < kIdFloor) {
            last = kIdFloor + 1;
            ini.write(allocationSection(), lastIdKey(), std::to_string(last));
        }
        id = static_cast<int>(last + 1);
        // A list edited by hand may hold IDs above 最后ID; a new plug-in
        // must not take over one of them.
        while (ini.value(listSection(), std::to_string(id)) || fs::exists(pluginFile(id, "Ini"), ec)) ++id;
        ini.write(listSection(), std::to_string(id), filePath);
        ini.write(allocationSection(), lastIdKey(), std::to_string(id));
    });
    return written ? id : 0;
}

// Neither collisions nor 最后ID are checked here; allocateId's loop over listed IDs keeps a later
// new ID from landing on this one.
bool PluginRegistry::setListEntry(int id, std::string_view filePath) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    return IniFile(listFile()).write(listSection(), std::to_string(id), filePath);
}

// All five keys are rewritten on each call. The folder flag is stored as the 真 or 假 literal, which
// readRecord compares against.
bool PluginRegistry::writeRecord(const ExternalPlugin& plugin) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    return IniFile(pluginFile(plugin.id, "Ini")).update([&](IniDocument& ini) {
        const std::string& s = recordSection();
        ini.write(s, ansiLiteral("名称"), toValue(plugin.name));
        ini.write(s, ansiLiteral("简短描述"), toValue(plugin.shortDescription));
        ini.write(s, ansiLiteral("文件路径"), toValue(plugin.filePath));
        ini.write(s, ansiLiteral("文件夹"), plugin.folder ? ansiLiteral("真") : ansiLiteral("假"));
        ini.write(s, ansiLiteral("关于"), toValue(plugin.about));
    });
}

// Empty bytes delete the file. Removing a file that does not exist is not an error for
// std::filesystem::remove, so clearing an icon that was never set returns true.
bool PluginRegistry::writeOrRemove(int id, std::string_view extension, std::string_view bytes) const {
    fs::path file = pluginFile(id, extension);
    std::error_code ec;
    if (bytes.empty()) {
        fs::remove(file, ec);
        return !ec;
    }
    fs::create_directories(folder_, ec);
    return writeFileAtomic(file, bytes).ok;
}

bool PluginRegistry::writeIcon(int id, std::string_view bytes) const {
    return writeOrRemove(id, "Ico", bytes);
}

bool PluginRegistry::writeDescription(int id, std::string_view rtf) const {
    return writeOrRemove(id, "Rtf", rtf);
}

// A missing file and an empty file both give an empty string.
std::string PluginRegistry::icon(int id) const {
    std::string bytes;
    return readFile(pluginFile(id, "Ico"), bytes) ? bytes : std::string();
}

std::string PluginRegistry::description(int id) const {
    std::string bytes;
    return readFile(pluginFile(id, "Rtf"), bytes) ? bytes : std::string();
}

// The list key is removed only when the list file exists, so a missing list does not count as a
// failure. Every one of the three deletes is attempted even after an earlier one fails. Each
// remove clears ec on success, and a missing file is no error.
bool PluginRegistry::remove(int id) const {
    bool ok = true;
    if (fs::exists(listFile())) ok = IniFile(listFile()).removeKey(listSection(), std::to_string(id));
    std::error_code ec;
    for (const char* extension : {"Ini", "Ico", "Rtf"}) {
        fs::remove(pluginFile(id, extension), ec);
        ok = ok && !ec;
    }
    return ok;
}

}  // namespace qm
