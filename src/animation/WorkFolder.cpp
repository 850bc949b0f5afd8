/*
 * Sets up per-user working folders below $TMPDIR or /tmp. privateWorkRoot passes quillmere-<uid>
 * and then its glyphreel child through ownFolder, which creates each folder or checks it.
 * freshWorkFolder empties and recreates a named folder under that root. An error text is returned
 * in place of a path.
 */
#include "animation/WorkFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "base/SystemErrorText.h"

namespace qm::animation {

namespace {

// A folder of ours, 0700; created when missing.
bool ownFolder(const std::filesystem::path& folder, std::string& error) {
    // An existing folder (EEXIST) is accepted here; whose it is gets checked next.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = folder.string() + ": " + systemErrorText(errno);
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a symlink fails S_ISDIR and is refused, as is a folder owned
    // by another uid.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        error = folder.string() + ": 不是本用户的文件夹";
        return false;
    }
    // An owned folder with other permission bits is tightened to 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        error = folder.string() + ": " + systemErrorText(errno);
        return false;
    }
    return true;
}

}  // namespace

WorkFolderResult privateWorkRoot() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    std::filesystem::path user = base / ("quillmere-" + std::to_string(::getuid()));
    WorkFolderResult result;
    if (!ownFolder(user, result.error)) return result;
    std::filesystem::path root = user / "glyphreel";
    if (!ownFolder(root, result.error)) return result;
    result.path = root;
    return result;
}

WorkFolderResult freshWorkFolder(const std::string& name) {
    WorkFolderResult root = privateWorkRoot();
    if (root.path.empty()) return root;
    WorkFolderResult result;
    std::filesystem::path folder = root.path / name;
    std::error_code ec;
    // Removing a missing folder is not an error; the contents of an earlier run go.
    std::filesystem::remove_all(folder, ec);
    if (ec) {
        result.error = folder.string() + ": " + systemErrorText(ec);
        return result;
    }
    // create_directories returns false without an error when the folder exists, so only ec marks a
    // failure.
    if (!std::filesystem::create_directories(folder, ec) && ec) {
        result.error = folder.string() + ": " + systemErrorText(ec);
        return result;
    }
    result.path = folder;
    return result;
}

}  // namespace qm::animation
