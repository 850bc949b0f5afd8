#pragma once
// The search and replace windows' view of the editor: EditorAccess's finds, which share
// the find position with the replace window, and the widget's text.

#include "search/ReplaceWindowModel.h"

namespace qm {

class EditorAccess;
class SettingsStore;

class EditorSearchTarget : public ReplaceTarget {
public:
    EditorSearchTarget(EditorAccess& editor, const SettingsStore& settings) : editor_(editor), settings_(settings) {}

    std::string selectedTextUtf8() override;
    bool findNext(std::string_view patternUtf8, bool regex, bool ignoreCase) override;
    void setFindPosition(std::int64_t position) override;
    std::string_view textUtf8() override;
    void select(std::int64_t start, std::int64_t end) override;
    bool hasSelection() override;
    void replaceSelectionUtf8(std::string_view utf8) override;
    // One call of the text-changed bookkeeping: one time-tree step.
    void setWholeTextUtf8(std::string_view utf8) override;

private:
    EditorAccess& editor_;
    const SettingsStore& settings_;
};

}  // namespace qm
