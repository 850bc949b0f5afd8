#include "defaults/FirstRun.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "defaults/DefaultDataArchive.h"

namespace fs = std::filesystem;

namespace qm {

FirstRunResult runFirstRunSetup(const fs::path& dataRoot) {
    return runFirstRunSetup(dataRoot, DefaultDataArchive::bytes());
}

FirstRunResult runFirstRunSetup(const fs::path& dataRoot, std::string_view archive) {
    FirstRunResult result;
    const fs::path userData = dataRoot / "UserData";
    std::error_code ec;
    // A dangling link or a plain file named UserData is not a missing
    // folder: nothing is written through it or over it.
    if (fs::exists(fs::symlink_status(userData, ec))) return result;

    fs::create_directories(dataRoot, ec);
    ec.clear();
    // Creating the folder is the claim: of two copies started at once only
    // the one that made UserData unpacks into it. It holds the user's texts
    // (live backup, archive, histories): only the user may enter it.
    if (::mkdir(userData.c_str(), 0700) != 0) {
        if (errno == EEXIST) return result;
        result.firstRun = true;
        result.error = "cannot create " + userData.string() + ": " + std::strerror(errno);
        return result;
    }
    result.firstRun = true;

    fs::create_directory(userData / "Wiki", ec);
    const fs::path temp = userData / "Temp";
    fs::create_directory(temp, ec);
    const fs::path zip = temp / "TEMP_FF.ZIP";
    if (WriteResult written = writeFileAtomic(zip, archive); !written) {
        result.error = "cannot write " + zip.string() + ": " + written.error;
    } else {
        ZipResult unpacked = ZipArchive::extractAll(zip, userData);
        result.complete = unpacked.ok;
        result.error = unpacked.error;
    }
    fs::remove(zip, ec);
    fs::remove_all(temp, ec);
    return result;
}

}  // namespace qm
