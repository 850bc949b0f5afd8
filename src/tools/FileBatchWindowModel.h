#pragma once
// The window "文件批量处理" without its widgets: the list, the options of
// the three groups, "追加", the counter, and what a finished run changes
// in the window. Texts are UTF-8. Nothing is kept when the window closes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "search/ReplaceTableFolder.h"
#include "tools/FileBatchJob.h"
#include "tools/FileBatchList.h"

namespace qm {

class FileBatchWindowModel {
public:
    static constexpr int kOpacity = 225;  // of 255

    FileBatchList list;
    FileBatchOptions options;
    bool append = false;  // "追加": drops add to the list

    // A drop on the list: replaces the rows unless "追加" is checked.
    size_t drop(const std::vector<std::filesystem::path>& paths) { return list.drop(paths, append); }

    // "互换": the two boxes change places.
    void swapBoxes() { std::swap(options.find, options.replacement); }

    // The merge target box is enabled only while "合并为一个文本" is checked.
    bool mergeTargetEnabled() const { return options.merge; }
    // "常用替换表" works only with "批量替换:".
    bool tablesEnabled() const { return options.list; }
    // "常用替换表": the common tables of the replace window fill the two
    // boxes as line lists. Without a folder there are no entries.
    std::string tableName;
    void setTables(std::filesystem::path folder, UserPrompt& prompt) { tables_.emplace(std::move(folder), prompt); }
    std::vector<std::string> tableEntries() const { return tables_ ? tables_->entries() : std::vector<std::string>{}; }
    void chooseTable(std::string_view entry) {
        if (tables_) tables_->choose(entry, options.find, options.replacement, tableName);
    }

    // What "..." proposes: the first file's folder + "合并文件_.txt".
    std::filesystem::path proposedMergeTarget() const;

    // The job of "执行操作" over the rows of the moment.
    FileBatchJob job() const { return FileBatchJob(options, list.paths()); }
    // After a run: the list rebuilt from its paths with fresh sizes; a
    // refused merge target unchecks "合并为一个文本".
    void finished(const FileBatchOutcome& outcome);

    // "done/total", with the step's text while a file is at one.
    static std::string counterText(size_t done, size_t total, std::optional<FileBatchStage> stage = std::nullopt);

private:
    std::optional<ReplaceTableFolder> tables_;
};

}  // namespace qm
