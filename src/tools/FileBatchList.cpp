/*
 * Builds and keeps the rows of the batch list. `describe` turns a path into a row holding the
 * name, the type, the size text and the path, and it refuses a path that cannot be queried or does
 * not exist. `add`, `drop` and `refresh` all go through `describe`, so each row held described a
 * path that existed when it was last looked at. Rows keep the order they were added in, and the
 * move methods swap a row with its neighbour.
 */
#include "tools/FileBatchList.h"

#include <system_error>
#include <utility>

namespace qm {

namespace {

// The value in `unit`s rounded to three decimals, whole part only; done in
// integers so that 0.9995 MB reliably counts as 1 MB.
std::uint64_t roundedWhole(std::uint64_t bytes, std::uint64_t unit) {
    // The 128-bit product keeps bytes * 1000 from overflowing. For example, 1,048,063 bytes in MB
    // gives (1,048,063,000 + 524,288) / 1,048,576 = 1000 thousandths, which is 1 MB.
    const unsigned __int128 thousandths = (static_cast<unsigned __int128>(bytes) * 1000 + unit / 2) / unit;
    return static_cast<std::uint64_t>(thousandths / 1000);
}

}  // namespace

std::string fileSizeText(std::uint64_t bytes) {
    // A unit whose rounded whole part is 0 falls through to the next smaller one: 512 bytes gives
    // 500 thousandths of a KB, so the text is "512 字节".
    if (const std::uint64_t mb = roundedWhole(bytes, 1048576); mb != 0) return std::to_string(mb) + " MB";
    if (const std::uint64_t kb = roundedWhole(bytes, 1024); kb != 0) return std::to_string(kb) + " KB";
    return std::to_string(bytes) + " 字节";
}

bool FileBatchList::describe(const std::filesystem::path& path, FileBatchRow& row) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A failed query and a missing path both leave the row unfilled and the path unlisted.
    if (ec || !std::filesystem::exists(status)) return false;
    row.path = path;
    row.name = path.stem().string();
    if (std::filesystem::is_directory(status)) {
        // A folder's name is shown whole: "a.d" is a folder, not a file of type d.
        row.name = path.filename().string();
        row.type = "文件夹";
        row.size.clear();
        return true;
    }
    const std::string extension = path.extension().string();
    row.type = extension.empty() ? std::string() : extension.substr(1);
    // If the size cannot be read, the row is still kept and shows "0 字节".
    const auto size = std::filesystem::file_size(path, ec);
    row.size = fileSizeText(ec ? 0 : size);
    return true;
}

std::vector<std::filesystem::path> FileBatchList::paths() const {
    std::vector<std::filesystem::path> result;
    result.reserve(rows_.size());
    for (const FileBatchRow& row : rows_) result.push_back(row.path);
    return result;
}

size_t FileBatchList::drop(const std::vector<std::filesystem::path>& paths, bool append) {
    if (!append) rows_.clear();
    size_t added = 0;
    for (const auto& path : paths) added += add(path) ? 1 : 0;
    return added;
}

bool FileBatchList::add(const std::filesystem::path& path) {
    FileBatchRow row;
    if (!describe(path, row)) return false;
    rows_.push_back(std::move(row));
    return true;
}

void FileBatchList::remove(size_t index) {
    if (index < rows_.size()) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool FileBatchList::moveUp(size_t index) {
    if (index == 0 || index >= rows_.size()) return false;
    std::swap(rows_[index - 1], rows_[index]);
    return true;
}

bool FileBatchList::moveDown(size_t index) {
    // This check also rejects the last row and any index on an empty list.
    if (index + 1 >= rows_.size()) return false;
    std::swap(rows_[index], rows_[index + 1]);
    return true;
}

void FileBatchList::refresh() {
    std::vector<FileBatchRow> fresh;
    // Each row is described again from its path into a new vector, so vanished paths drop out and
    // the others keep their order.
    for (const FileBatchRow& old : rows_) {
        FileBatchRow row;
        if (describe(old.path, row)) fresh.push_back(std::move(row));
    }
    rows_ = std::move(fresh);
}

}  // namespace qm
