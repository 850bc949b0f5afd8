/*
 * Keeps the recent list in an INI file that each call loads afresh, so entries() and add() hold no
 * copy between calls. add() moves keys 1 … 20 down, blanks older copies of the path, sets key 1
 * and writes the whole file back.
 */
#include "animation/RecentAnimations.h"

#include <system_error>

#include "animation/Playlist.h"
#include "base/FileIO.h"
#include "settings/IniDocument.h"

namespace qm::animation {

namespace {
constexpr std::string_view kSection = "最近文件";

IniDocument load(const std::filesystem::path& file) {
    std::string bytes;
    // A missing or unreadable file reads as an empty document, so the list starts empty.
    if (!readFile(file, bytes)) return IniDocument{};
    return IniDocument(decodeFileText(bytes));
}
}  // namespace

std::vector<std::string> RecentAnimations::entries() const {
    IniDocument ini = load(file_);
    std::vector<std::string> result;
    for (int key = 1; key <= kRecentLimit; ++key) {
        std::string value = ini.read(kSection, std::to_string(key));
        // Empty keys are skipped, so a path blanked by add() leaves no gap in the result.
        if (!value.empty()) result.push_back(value);
    }
    return result;
}

bool RecentAnimations::add(const std::string& path) const {
    IniDocument ini = load(file_);
    // On first use the count and all twenty keys are created, giving the file its full layout.
    if (ini.read(kSection, "总数").empty()) {
        ini.write(kSection, "总数", "0");
        for (int key = 1; key <= kRecentLimit; ++key) ini.write(kSection, std::to_string(key), "");
    }
    // Bottom up, so each key takes its upper neighbour's old value; key 20's old value is
    // overwritten and lost.
    for (int key = kRecentLimit; key >= 2; --key)
        ini.write(kSection, std::to_string(key), ini.read(kSection, std::to_string(key - 1)));
    // Runs after the move and before key 1 is set, so an older copy is found at its new place and
    // the new entry itself is spared.
    for (int key = 2; key <= kRecentLimit; ++key)
        if (ini.read(kSection, std::to_string(key)) == path) ini.write(kSection, std::to_string(key), "");
    ini.write(kSection, "1", path);
    std::error_code ec;
    // The folder is made on demand; a failure there shows in the write result.
    std::filesystem::create_directories(file_.parent_path(), ec);
    return writeFileAtomic(file_, encodeForFile(ini.serialize())).ok;
}

}  // namespace qm::animation
