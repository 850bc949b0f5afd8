#pragma once
// The list of "文件批量处理": one row per dropped or added file or folder,
// in the order the user gave them. The path is the key; the other columns
// are what the window shows (UTF-8).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qm {

struct FileBatchRow {
    std::string name;            // "文件名": the file name without its extension
    std::string type;            // "类型": the extension without the dot, or "文件夹"
    std::string size;            // "大小": fileSizeText; empty for a folder
    std::filesystem::path path;  // "路径"
};

// The size as the list shows it: whole megabytes (" MB"), else whole
// kilobytes (" KB"), else bytes (" 字节"). Each unit's value is rounded to
// three decimals before the fraction is cut, so 1,023.9996 KB reads "1 MB".
std::string fileSizeText(std::uint64_t bytes);

class FileBatchList {
public:
    static constexpr const char* kColumns[] = {"文件名", "类型", "大小", "路径"};

    const std::vector<FileBatchRow>& rows() const { return rows_; }
    std::vector<std::filesystem::path> paths() const;

    // A drop: the list is cleared first unless `append`; paths that do not
    // exist are skipped; the rows keep the drop order. Returns the rows added.
    size_t drop(const std::vector<std::filesystem::path>& paths, bool append);
    // "添加 &Q": false when the path does not exist.
    bool add(const std::filesystem::path& path);
    // "移除 &E", "移除全部 &R".
    void remove(size_t index);
    void removeAll() { rows_.clear(); }
    // "向上移 &A", "向下移 &S": true when the row moved (then it sits at index -1 / +1).
    bool moveUp(size_t index);
    bool moveDown(size_t index);
    // After a run: the same paths again with fresh sizes; paths that no
    // longer exist drop out.
    void refresh();

    // The row of a path, or nothing when the path does not exist.
    static bool describe(const std::filesystem::path& path, FileBatchRow& row);

private:
    std::vector<FileBatchRow> rows_;
};

}  // namespace qm
