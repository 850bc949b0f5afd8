#pragma once
// A file-dialog port that answers from a script and records every request,
// so that logic that asks for files runs in tests without windows.

#include <deque>
#include <string>
#include <vector>

#include "base/FileDialogPort.h"

namespace qm {

class ScriptedFileDialog : public FileDialogPort {
public:
    enum class Kind { Open, Save, Folder };
    struct Asked {
        Kind kind = Kind::Open;
        std::string title;
        std::string filter;
        std::string proposedName;
    };

    // Queues the answer to the next request of either kind (first in, first
    // out). An unscripted request is answered as cancelling answers it.
    void answer(std::optional<std::filesystem::path> path) { answers_.push_back(std::move(path)); }

    const std::vector<Asked>& asked() const { return asked_; }
    size_t unusedAnswers() const { return answers_.size(); }

    std::optional<std::filesystem::path> openFile(std::string_view title, std::string_view filter) override {
        return next(Kind::Open, title, filter);
    }
    std::optional<std::filesystem::path> saveFile(std::string_view title, std::string_view filter,
                                                  std::string_view proposedName = {}) override {
        return next(Kind::Save, title, filter, proposedName);
    }
    std::optional<std::filesystem::path> chooseFolder(std::string_view title) override {
        return next(Kind::Folder, title, {});
    }

private:
    std::optional<std::filesystem::path> next(Kind kind, std::string_view title, std::string_view filter,
                                              std::string_view proposedName = {}) {
        asked_.push_back({kind, std::string(title), std::string(filter), std::string(proposedName)});
        if (answers_.empty()) return std::nullopt;
        std::optional<std::filesystem::path> path = std::move(answers_.front());
        answers_.pop_front();
        return path;
    }

    std::vector<Asked> asked_;
    std::deque<std::optional<std::filesystem::path>> answers_;
};

}  // namespace qm
