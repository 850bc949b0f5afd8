#pragma once
// The locate window's view of the editor: the widget's UTF-8 text and its
// byte positions, changed through EditorAccess so that every change runs
// the text-changed bookkeeping.

#include "search/LocateList.h"

namespace qm {

class EditorAccess;

class EditorLocateTarget : public LocateTarget {
public:
    explicit EditorLocateTarget(EditorAccess& editor) : editor_(editor) {}

    std::string_view textUtf8() override;
    std::int64_t selectionStart() override;
    void select(std::int64_t anchor, std::int64_t caret) override;
    void replaceSelectionUtf8(std::string_view utf8) override;
    void setWholeTextUtf8(std::string_view utf8) override;

private:
    EditorAccess& editor_;
};

}  // namespace qm
