/*
 * Holds the file list and the media list that the window shows, turns them to and from editor
 * text, and carries out the renames or creations that a received text describes. A drop goes
 * through scan, which reads each path's stat, version info and MP3 tags, then through applyDrop,
 * which replaces both lists. receive parses edited lines either into new rows for creation or into
 * newName and newType of existing rows by position. carryOut then acts on rows_ according to
 * listMode_ and counts results into last_.
 */
#include "fileops/FileOpsModel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "fileops/ByteSource.h"
#include "fileops/Id3Tags.h"
#include "fileops/VersionInfo.h"

namespace qm::fileops {
namespace fs = std::filesystem;
namespace {

// A name without any folder: the text after its last "." is the type
// (a leading dot belongs to the name), a "/" in it is just a character.
NameParts splitFileName(std::string_view fileName) {
    NameParts parts;
    // No folder is cut off here, so a received line "a/b.txt" without full paths becomes name
    // "a/b" of type "txt", and isLegalName rejects it later.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        parts.name = std::string(fileName);
    } else {
        parts.name = std::string(fileName.substr(0, dot));
        parts.type = std::string(fileName.substr(dot + 1));
    }
    return parts;
}

std::string_view afterLastSlash(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isFolderType(std::string_view type) {
    return type == kFolderType;
}

// Nothing is resolved against the working folder: a relative place is no place.
bool isAbsoluteFolder(std::string_view folder) {
    return !folder.empty() && folder.front() == '/';
}

}  // namespace

namespace {
// Process-wide; nullptr selects the system ::renameat2.
Renameat2Function renameat2Function = nullptr;
}  // namespace

void setRenameat2FunctionForTests(Renameat2Function function) {
    renameat2Function = function;
}

bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if ((renameat2Function ? renameat2Function : ::renameat2)(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                                                              RENAME_NOREPLACE) == 0)
        return true;
    // Any other failure, EEXIST among them, is final; only these three errno values mean the flag
    // itself is unsupported and start the fallbacks.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // A file system without RENAME_NOREPLACE: link() refuses an existing
    // target just as atomically, then the old name goes.
    struct stat info {};
    // lstat, not stat: a link to a folder counts as a file here and is tried with link(); other
    // link errors fall through to the check below.
    if (::lstat(from.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
        if (errno == EEXIST) return false;
    }
    // No hard links here either (or a folder): a check just before the rename.
    struct stat target {};
    // Any lstat result other than ENOENT, a permission error too, is treated as a possible target
    // and refuses the rename.
    if (::lstat(to.c_str(), &target) == 0 || errno != ENOENT) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::uint64_t folderContentSize(const fs::path& folder, const std::atomic<bool>* cancel) {
    std::uint64_t total = 0;
    std::error_code ec;
    // An error while opening or advancing ends the walk and returns the total so far; unreadable
    // folders are skipped instead.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (cancel && cancel->load()) break;
        std::error_code statError;
        // symlink_status, so a link to a file adds nothing; the iterator does not descend into
        // linked folders either.
        const fs::file_status status = it->symlink_status(statError);
        if (!statError && fs::is_regular_file(status)) {
            const std::uintmax_t size = it->file_size(statError);
            if (!statError) total += size;
        }
    }
    return total;
}

FileOpsModel::FileOpsModel() {
    // The system temporary folder stands for the first drive's root.
    std::error_code ec;
    pathField_ = fs::temp_directory_path(ec).string();
    if (ec || pathField_.empty()) pathField_ = "/tmp";
    // The trailing "/" makes the field read like any row's folder.
    if (pathField_.back() != '/') pathField_ += '/';
}

void FileOpsModel::setKeepTypes(bool keep) {
    options_.keepTypes = keep;
    // Clearing keepTypes leaves noType as it was.
    if (keep) options_.noType = true;
}

DropScan FileOpsModel::scan(const std::vector<fs::path>& paths, bool folderTotals, const std::atomic<bool>* cancel) {
    DropScan result;
    for (const fs::path& dropped : paths) {
        if (cancel && cancel->load()) {
            result.cancelled = true;
            break;
        }
        std::string text = dropped.string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        struct stat info {};
        // stat follows links, so a link to a folder is listed as a folder; an empty or missing
        // path adds no row to either list.
        if (text.empty() || ::stat(text.c_str(), &info) != 0) continue;
        const bool isFolder = S_ISDIR(info.st_mode);
        FileOpsRow row;
        NameParts parts = splitPath(text);
        row.folder = parts.folder;
        if (isFolder) {
            // A folder's whole name is its name: "v1.2" is no name "v1" of type "2".
            row.name = std::string(afterLastSlash(text));
            row.type = std::string(kFolderType);
        } else {
            row.name = std::move(parts.name);
            row.type = std::move(parts.type);
        }
        // Without folderTotals a folder shows its own entry's st_size; with it, a cancel during
        // the walk still leaves a row with the partial total, and the next path sets cancelled.
        const std::uint64_t size =
            isFolder && folderTotals ? folderContentSize(text, cancel) : static_cast<std::uint64_t>(info.st_size);
        row.size = sizeText(size);

        FileInfoRow cells;
        cells[InfoName] = row.name;
        cells[InfoType] = row.type;
        cells[InfoSize] = row.size;
        std::error_code ec;
        const fs::file_time_type modified = fs::last_write_time(text, ec);
        if (!ec) cells[InfoModified] = timeText(modified);
        // Version and MP3 tag columns are read only for regular files; InfoSpare is never filled
        // here.
        if (S_ISREG(info.st_mode)) {
            const VersionInfo version = readVersionInfo(text);
            cells[InfoDescription] = version.description;
            cells[InfoIdentity] = version.identity;
            FileSource source(text);
            if (source.isOpen()) {
                const Mp3Tags tags = readMp3Tags(source);
                cells[InfoTitle] = tags.title;
                cells[InfoArtist] = tags.artist;
                cells[InfoAlbum] = tags.album;
                cells[InfoYear] = tags.year;
                cells[InfoGenre] = tags.genre;
                cells[InfoTrack] = tags.track;
                cells[InfoComment] = tags.comment;
                cells[InfoComposer] = tags.composer;
            }
        }
        // Both lists are pushed together, so row i of one matches row i of the other.
        result.rows.push_back(std::move(row));
        result.info.push_back(std::move(cells));
    }
    return result;
}

void FileOpsModel::applyDrop(DropScan scan) {
    rows_ = std::move(scan.rows);
    info_ = std::move(scan.info);
    listMode_ = ListMode::Rename;
    pathFieldShown_ = false;
    if (rows_.empty()) return;
    // One differing folder is enough to show kManyFoldersText; an empty drop still clears both
    // lists but keeps the old path field.
    const bool manyFolders = std::any_of(rows_.begin(), rows_.end(),
                                         [&](const FileOpsRow& row) { return row.folder != rows_.front().folder; });
    pathField_ = manyFolders ? std::string(kManyFoldersText) : rows_.front().folder;
}

void FileOpsModel::selectRow(int row) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) pathField_ = rows_[static_cast<std::size_t>(row)].folder;
}

std::string FileOpsModel::exportText(std::string_view lineBreak) const {
    std::string out;
    for (const FileOpsRow& row : rows_) {
        if (options_.fullPaths) out += row.folder;
        out += row.name;
        // A folder row's type is "文件夹", so it exports as "name.文件夹" unless noType is ticked; with
        // fullPaths and withSize a line reads "/tmp/a.txt      大小：1 KB".
        if (!row.type.empty() && !options_.noType) out += "." + row.type;
        if (options_.withSize) out += "      大小：" + row.size;
        out += lineBreak;
    }
    return out;
}

void FileOpsModel::receive(std::string_view text, bool checkNames) {
    std::vector<std::string_view> lines = splitLines(text);
    // The line break after the last line (every export ends with one)
    // brings no further line.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    // An empty text stays one empty line, so in new mode it makes one row with an empty name,
    // marked illegal when checkNames is set.
    if (options_.newMode)
        receiveNew(lines, checkNames);
    else
        receiveRename(lines);
}

void FileOpsModel::receiveNew(const std::vector<std::string_view>& lines, bool checkNames) {
    // Only rows_ is replaced; info_ keeps the media rows of the last drop.
    rows_.clear();
    for (std::string_view line : lines) {
        FileOpsRow row;
        const std::string_view fileName = options_.fullPaths ? afterLastSlash(line) : line;
        NameParts parts = splitFileName(fileName);
        // The folder is the line up to and including its last "/": "/tmp/x/a.txt" gives "/tmp/x/",
        // "a" and "txt"; a line without "/" gets an empty folder.
        if (options_.fullPaths) row.folder = std::string(line.substr(0, line.size() - fileName.size()));
        row.name = std::move(parts.name);
        row.type = std::move(parts.type);
        row.illegalName = checkNames && !isLegalName(fileName);
        rows_.push_back(std::move(row));
    }
    listMode_ = ListMode::New;
    pathFieldShown_ = true;
}

void FileOpsModel::receiveRename(const std::vector<std::string_view>& lines) {
    // Line i goes to row i: rows past the last line get empty new names, which renameOne rejects
    // as illegal, and lines past the last row are ignored.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        FileOpsRow& row = rows_[i];
        row.newName.clear();
        row.newType.clear();
        if (i >= lines.size()) continue;
        NameParts parts = splitFileName(options_.fullPaths ? afterLastSlash(lines[i]) : lines[i]);
        row.newName = std::move(parts.name);
        // With keepTypes the row's old type is kept and the line's type discarded.
        row.newType = options_.keepTypes ? row.type : std::move(parts.type);
    }
}

void FileOpsModel::setAllFolders() {
    for (FileOpsRow& row : rows_) row.type = std::string(kFolderType);
}

std::string FileOpsModel::columnText(int column, std::string_view lineBreak) const {
    std::string out;
    if (column < 0 || column >= kInfoColumns) return out;
    for (std::size_t i = 0; i < info_.size(); ++i) {
        if (i > 0) out += lineBreak;
        const std::string& cell = info_[i][static_cast<std::size_t>(column)];
        // A TAB keeps an empty cell from being an empty line; cells "a", "" and "b" give
        // "a\r\n\t\r\nb" with the default break.
        out += cell.empty() ? std::string("\t") : cell;
    }
    return out;
}

std::string FileOpsModel::mergeColumn(std::string_view editorText, std::string_view column,
                                      std::string_view lineBreak) {
    const std::vector<std::string_view> left = splitLines(editorText);
    const std::vector<std::string_view> right = splitLines(column);
    std::string out;
    // Lines are joined with nothing between them: editor "x\ny" and column "1" give "x1" and then
    // "y".
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        if (i > 0) out += lineBreak;
        if (i < left.size()) out += left[i];
        if (i < right.size()) out += right[i];
    }
    return out;
}

bool FileOpsModel::createOne(const FileOpsRow& row, const std::string& folder) const {
    const std::string fileName = isFolderType(row.type) ? row.name : joinName(row.name, row.type);
    if (!isLegalName(fileName) || !isAbsoluteFolder(folder)) return false;
    const std::string target = folder + fileName;
    if (isFolderType(row.type)) {
        ::mkdir(target.c_str(), 0777);
        struct stat info {};
        return ::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    // An empty file has no content to be half written; O_EXCL is what
    // matters: an existing file of that name is never emptied.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool FileOpsModel::renameOne(const FileOpsRow& row) const {
    if (!isAbsoluteFolder(row.folder)) return false;
    const bool folder = isFolderType(row.type);
    const std::string oldName = folder ? row.name : joinName(row.name, row.type);
    const std::string newName = folder ? row.newName : joinName(row.newName, row.newType);
    if (!isLegalName(oldName) || !isLegalName(newName)) return false;
    const std::string from = row.folder + oldName;
    const std::string to = row.folder + newName;
    // An unchanged name succeeds only if the entry exists; nothing is moved.
    if (from == to) {
        struct stat info {};
        return ::lstat(from.c_str(), &info) == 0;
    }
    return renameNoReplace(from, to);
}

CarryOutCounts FileOpsModel::carryOut() {
    last_ = CarryOutCounts{listMode_, 0, 0, false};
    // Toggled before any check, so even an empty path field flips the panel.
    resultShown_ = !resultShown_;
    if (listMode_ == ListMode::New) {
        // The warning text itself counts as empty, so a second click does not try to create files
        // in a folder of that name.
        if (pathField_.empty() || pathField_ == kEmptyPathText) {
            pathField_ = std::string(kEmptyPathText);
            return last_;
        }
        std::string folder = pathField_;
        if (folder.back() != '/') folder += '/';
        for (const FileOpsRow& row : rows_) ++(createOne(row, folder) ? last_.succeeded : last_.failed);
    } else {
        // Rename mode ignores the path field and uses each row's own folder.
        for (const FileOpsRow& row : rows_) ++(renameOne(row) ? last_.succeeded : last_.failed);
    }
    last_.ran = true;
    return last_;
}

}  // namespace qm::fileops
