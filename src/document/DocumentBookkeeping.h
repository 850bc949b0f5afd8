#pragma once
// The text-changed bookkeeping: after every change of the text the document
// is marked unsaved and the time tree records the change (or the widget's
// save point is set in save-point mode) unless it is paused.

#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "editor/TimeTree.h"

namespace qm {

class DocumentBookkeeping : public TextChangeObserver {
public:
    DocumentBookkeeping(DocumentSession& document, TimeTree& timeTree, TimeTreeEditor& editor)
        : document_(document), timeTree_(timeTree), editor_(editor) {}

    void textChanged() override {
        document_.noteTextChanged();
        document_.markUnsaved();
        timeTree_.afterTextChanged(editor_);
    }

private:
    DocumentSession& document_;
    TimeTree& timeTree_;
    TimeTreeEditor& editor_;
};

}  // namespace qm
