#pragma once
// The model of "文件操作窗口": the list of files of the page "操作" and
// the media list of the page "媒体信息", their text forms for the editor,
// and the renames and creations a received text asks for.
//
// The view owns the editor and the clicks; this model only sees texts, so
// it is driven directly in tests. Texts are UTF-8, paths use "/".

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/FileNames.h"

namespace qm::fileops {

inline constexpr std::string_view kIllegalNameText = "文件名可能有非法字符";
inline constexpr std::string_view kEmptyPathText = "路径不能为空！";
inline constexpr std::string_view kManyFoldersText = "-多个路径-";

// One row of `FileOpsList`.
struct FileOpsRow {
    std::string name;  // without the type; for a folder its whole name
    std::string type;  // without the dot; "文件夹" for a folder
    std::string size;
    std::string folder;  // ends with "/"
    std::string newName;
    std::string newType;
    // The name failed the legality test: column 0 shows kIllegalNameText.
    bool illegalName = false;
    // Column 0 as shown.
    std::string shownName() const { return illegalName ? std::string(kIllegalNameText) : name; }
};

// One row of `FileInfoList`.
inline constexpr int kInfoColumns = 15;
enum InfoColumn {
    InfoName,
    InfoType,
    InfoSize,
    InfoModified,
    InfoDescription,
    InfoIdentity,
    InfoSpare,
    InfoTitle,
    InfoArtist,
    InfoAlbum,
    InfoYear,
    InfoGenre,
    InfoTrack,
    InfoComment,
    InfoComposer,
};
using FileInfoRow = std::array<std::string, kInfoColumns>;

enum class ListMode { Rename, New };

// The check boxes of the pages.
struct FileOpsOptions {
    bool folderTotals = false;  // 选择框1: a folder's size is its content's
    bool fullPaths = false;     // 选择框2
    bool noType = false;        // 选择框3
    bool withSize = false;      // 选择框4
    bool newMode = false;       // 选择框5: receiving fills the list for "new"
    bool keepTypes = false;     // 选择框6
    bool insertColumn = false;  // 选择框9 "插入"
};

// What a drop found, read off the UI thread (folder totals and tags can
// take a while).
struct DropScan {
    std::vector<FileOpsRow> rows;
    std::vector<FileInfoRow> info;
    bool cancelled = false;
};

struct CarryOutCounts {
    ListMode mode = ListMode::Rename;
    int succeeded = 0;
    int failed = 0;
    bool ran = false;  // false: the path field was empty, nothing was tried
};

// Renames without ever replacing: a target that exists (file, folder or
// link) is an error and both stay as they were. renameat2 with
// RENAME_NOREPLACE where the file system has it, else a hard link and an
// unlink of the old name (files), else an existence check (folders).
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Replaces renameat2 so that tests can be on a file system without
// RENAME_NOREPLACE. nullptr: the real call.
using Renameat2Function = int (*)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
void setRenameat2FunctionForTests(Renameat2Function function);

// The size of everything below a folder (links not followed); stops early
// when cancelled says so.
std::uint64_t folderContentSize(const std::filesystem::path& folder, const std::atomic<bool>* cancel = nullptr);

class FileOpsModel {
public:
    FileOpsModel();

    FileOpsOptions& options() { return options_; }
    const FileOpsOptions& options() const { return options_; }
    // 选择框6 ticks 选择框3 along with it.
    void setKeepTypes(bool keep);

    // ---- dropping
    // Reads the existing paths (a missing one is skipped), in order.
    static DropScan scan(const std::vector<std::filesystem::path>& paths, bool folderTotals,
                         const std::atomic<bool>* cancel = nullptr);
    // Both lists replaced, rename mode, the path field hidden and set.
    void applyDrop(DropScan scan);
    void drop(const std::vector<std::filesystem::path>& paths) { applyDrop(scan(paths, options_.folderTotals)); }

    const std::vector<FileOpsRow>& rows() const { return rows_; }
    const std::vector<FileInfoRow>& infoRows() const { return info_; }
    ListMode listMode() const { return listMode_; }
    bool pathFieldShown() const { return pathFieldShown_; }

    // ---- the path field "编辑框_路径"
    const std::string& pathField() const { return pathField_; }
    void setPathField(std::string text) { pathField_ = std::move(text); }
    // Selecting a row puts its folder there.
    void selectRow(int row);

    // ---- texts
    // "<< 导出文本": one line per row, each ended by lineBreak.
    std::string exportText(std::string_view lineBreak = "\r\n") const;
    // "接收文本>>": the editor's whole text. checkNames: "[路径自动检查]".
    void receive(std::string_view text, bool checkNames);
    // "全设为文件夹".
    void setAllFolders();
    // A column of `FileInfoList`: the cells (an empty one as a TAB) joined by lineBreak.
    std::string columnText(int column, std::string_view lineBreak = "\r\n") const;
    // "插入": line i of the editor followed by line i of the column; the
    // longer one keeps its remaining lines.
    static std::string mergeColumn(std::string_view editorText, std::string_view column, std::string_view lineBreak);

    // ---- "重命名\新建"
    CarryOutCounts carryOut();
    const CarryOutCounts& lastResult() const { return last_; }
    // The result panel toggles between shown and hidden at each carry-out.
    bool resultShown() const { return resultShown_; }

private:
    void receiveNew(const std::vector<std::string_view>& lines, bool checkNames);
    void receiveRename(const std::vector<std::string_view>& lines);
    bool createOne(const FileOpsRow& row, const std::string& folder) const;
    bool renameOne(const FileOpsRow& row) const;

    FileOpsOptions options_;
    std::vector<FileOpsRow> rows_;
    std::vector<FileInfoRow> info_;
    ListMode listMode_ = ListMode::Rename;
    bool pathFieldShown_ = false;
    std::string pathField_;
    CarryOutCounts last_;
    bool resultShown_ = false;
};

}  // namespace qm::fileops
