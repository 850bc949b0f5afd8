/*
 * Copies a file that was just saved into the copies folder and, if asked, packs the copy into a
 * ZIP. afterSave reads the saved bytes and takes the permissions copyPermissions gives for the
 * saved file. It writes the copy atomically without following a link, under a per-file name or a
 * per-save timestamped name. If ZIP copies are on and the document did not come from an archive,
 * compressPrivately builds the ZIP in a private temporary folder and renames it into place, and
 * the plain copy is then removed. Every failure is shown through the prompt, and the saved
 * document is never touched.
 */
#include "backup/CopyStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "base/ZipArchive.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

// Appends to the whole path string, so the original extension stays: "副本_x.txt" becomes
// "副本_x.txt.zip".
fs::path withSuffix(const fs::path& file, const char* suffix) {
    return fs::path(file.string() + suffix);
}

// The copies folder may be shared: a link planted there is replaced, never
// followed, and a copy is never readable by more people than its file.
bool copyTo(const std::string& bytes, const fs::path& target, mode_t mode) {
    return writeFileAtomic(target, bytes, WriteOptions{.followSymlink = false, .mode = mode}).ok;
}

// The archive is packed in a folder only we may enter and gets the copy's
// permissions there, so that it is never readable by more people, not even
// for a moment, before it is moved into place.
bool compressPrivately(const fs::path& copy, const fs::path& zip, mode_t mode) {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a mutable string. The folder is
    // made beside the target so the final rename stays on one file system.
    std::string pattern = (zip.parent_path() / ".qmzip-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    const fs::path folder = pattern;
    const fs::path packed = folder / zip.filename();
    // Each step runs only after the previous one succeeded, and rename replaces any existing ZIP
    // of that name.
    const bool ok = ZipArchive::compressFiles({copy}, packed).ok && ::chmod(packed.c_str(), mode) == 0 &&
                    ::rename(packed.c_str(), zip.c_str()) == 0;
    std::error_code ec;
    // Runs on success and on failure alike: after a successful rename the folder is empty, and
    // after a failure this drops a partly written archive. Errors here are ignored.
    fs::remove_all(folder, ec);
    return ok;
}

void tellFailure(UserPrompt& prompt, const char* whatUtf8, const fs::path& shown) {
    prompt.confirm(A(whatUtf8) + DocumentSession::ansiFromPath(shown) + A("\r\n确认目标文件没有被其他程序占用（打开）"),
                   ConfirmLayout::Ok, A("保存副本"));
}

}  // namespace

CopyStore::CopyStore(const SettingsStore& settings, UserPrompt& prompt, LocalClock clock)
    : settings_(settings), prompt_(prompt), clock_(std::move(clock)) {}

fs::path CopyStore::defaultFolder() {
    return DataRoot::userPath("副本");
}

fs::path CopyStore::folder() const {
    const std::string& setting = settings_.text(SettingKey::CopiesFolder);
    // An empty setting means the default folder.
    if (setting.empty()) return defaultFolder();
    fs::path chosen = DocumentSession::pathFromAnsi(setting);
    if (chosen.is_absolute()) return chosen;
    // A relative setting is placed below the data root, never below the working directory.
    return DataRoot::root() / DataRoot::nativeRelative(chosen.string());
}

std::string CopyStore::timeStamp(const LocalTime& t) {
    // For example, 2015-7-29 12:30:00 gives "2015年7月29日12时30分". A nonzero second writes all three
    // time parts, so 00:00:05 gives "0时0分5秒", and midnight gives the date alone.
    std::string s = std::to_string(t.year) + "年" + std::to_string(t.month) + "月" + std::to_string(t.day) + "日";
    if (t.second != 0) {
        s += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分" + std::to_string(t.second) + "秒";
    } else if (t.minute != 0) {
        s += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分";
    } else if (t.hour != 0) {
        s += std::to_string(t.hour) + "时";
    }
    return s;
}

std::optional<fs::path> CopyStore::afterSave(const fs::path& saved, bool fromArchive) const {
    if (!settings_.flag(SettingKey::SaveCopies)) return std::nullopt;

    const fs::path into = folder();
    std::error_code ec;
    // Only the default folder is created. A configured folder that is missing makes the write
    // fail, which is then reported.
    if (settings_.text(SettingKey::CopiesFolder).empty()) fs::create_directories(into, ec);

    std::string bytes;
    // An unreadable source does not return early, so the failure is still reported with the target
    // path.
    const bool readable = readFile(saved, bytes);
    const mode_t mode = copyPermissions(saved);

    fs::path copy;
    bool copied = false;
    if (settings_.flag(SettingKey::SeparateCopies)) {
        const std::string name =
            "副本_" + saved.stem().string() + "_" + timeStamp(clock_()) + saved.extension().string();
        copy = into / name;
        copied = readable && copyTo(bytes, copy, mode);
    } else {
        copy = into / ("副本_" + saved.filename().string());
        copied = readable && copyTo(bytes, copy, mode);
        if (!copied) {
            // A second name is tried when "副本_" cannot be written, for example because another
            // program holds it open. Timestamped copies get no such fallback.
            copy = into / ("副本0_" + saved.filename().string());
            copied = readable && copyTo(bytes, copy, mode);
        }
    }
    if (!copied) {
        tellFailure(prompt_, "无法保存副本到：", copy);
        return std::nullopt;
    }

    // A document from an archive is returned uncompressed.
    if (!settings_.flag(SettingKey::ZipCopies) || fromArchive) return copy;
    for (const char* suffix : {".zip", "_0.zip"}) {
        const fs::path zip = withSuffix(copy, suffix);
        if (compressPrivately(copy, zip, mode)) {
            fs::remove(copy, ec);
            return zip;
        }
    }
    // When both ZIP names fail, the plain copy stays and is returned, and the message names the
    // first ZIP path.
    tellFailure(prompt_, "无法压缩副本到：", withSuffix(copy, ".zip"));
    return copy;
}

}  // namespace qm
