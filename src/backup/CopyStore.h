#pragma once
// The copy made after every successful save ("[保存副本]"): one per file,
// overwritten ("副本_x.txt"), or one per save named with the save time
// ("副本_x_2015年7月29日12时30分.txt" with "[独立副本]"), optionally packed
// into a ZIP ("[ZIP副本]"). Failures are told through the prompt and never
// touch the saved document.
//
// An empty "[副本目录]" means the folder 副本 under UserData, created when
// needed; a relative folder is taken below the data root. Neither ever
// depends on the current working directory.

#include <filesystem>
#include <optional>
#include <string>

#include "editor/LocalTime.h"

namespace qm {

class SettingsStore;
class UserPrompt;

class CopyStore {
public:
    CopyStore(const SettingsStore& settings, UserPrompt& prompt, LocalClock clock = systemLocalTime);

    // DocumentHooks::afterSave. `saved` is the path just written; a document
    // from an archive (zip, qutxt) is copied as it is, never compressed again.
    // Returns the file the copy ended as (the ZIP when compressed), or
    // nothing when copies are off or no copy could be made.
    std::optional<std::filesystem::path> afterSave(const std::filesystem::path& saved, bool fromArchive) const;

    // The folder copies go to now.
    std::filesystem::path folder() const;
    // The folder used while "[副本目录]" is empty.
    static std::filesystem::path defaultFolder();

    // "2015年7月29日12时30分": no leading zeros; the time stops before
    // trailing zero parts, and midnight has none. UTF-8.
    static std::string timeStamp(const LocalTime& time);

private:
    const SettingsStore& settings_;
    UserPrompt& prompt_;
    LocalClock clock_;
};

}  // namespace qm
