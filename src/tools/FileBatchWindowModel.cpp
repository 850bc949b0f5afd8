/*
 * Handles the merge target the window proposes, the window state a finished run changes, and the
 * counter text.
 */
#include "tools/FileBatchWindowModel.h"

namespace qm {

std::filesystem::path FileBatchWindowModel::proposedMergeTarget() const {
    const std::string name = "合并文件_.txt";
    // With an empty list the proposed name is relative, with no folder.
    if (list.rows().empty()) return name;
    return list.rows().front().path.parent_path() / name;
}

void FileBatchWindowModel::finished(const FileBatchOutcome& outcome) {
    list.refresh();
    // Only a refused merge changes the options after a run.
    if (outcome.mergeRefused) options.merge = false;
}

std::string FileBatchWindowModel::counterText(size_t done, size_t total, std::optional<FileBatchStage> stage) {
    std::string text = std::to_string(done) + "/" + std::to_string(total);
    if (stage) text += stageText(*stage);
    return text;
}

}  // namespace qm
