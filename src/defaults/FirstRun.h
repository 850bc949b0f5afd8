#pragma once
// The first start: when the data root holds no UserData, the default folder
// that the program carries becomes UserData. The archive is written to
// UserData/Temp/TEMP_FF.ZIP, unpacked into UserData and removed again with
// the Temp folder; UserData/Wiki is created as well.

#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

struct FirstRunResult {
    // UserData was missing. Start-up then skips the "没有配置文件" message.
    bool firstRun = false;
    // Every member of the archive was unpacked.
    bool complete = false;
    // What failed, for diagnostics; start-up shows no message and goes on.
    std::string error;
};

// Does nothing when anything (a folder, a file, a link) is named UserData
// in `dataRoot` already, or when another process creates it first.
FirstRunResult runFirstRunSetup(const std::filesystem::path& dataRoot);

// The same with another archive in place of DefaultDataArchive::bytes().
FirstRunResult runFirstRunSetup(const std::filesystem::path& dataRoot, std::string_view archive);

}  // namespace qm
