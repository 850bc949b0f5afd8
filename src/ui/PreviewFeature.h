#pragma once
// The Markdown pane in the main window: its toggle (the chrome's Markdown
// button), the converter put into UserData/PlugIns/Markdown at start, and
// the text-change flag of the refresh timer.

#include <memory>

#include "platform/ProcessLauncher.h"
#include "preview/MarkdownFolder.h"
#include "ui/Feature.h"

namespace qm {

class MarkdownPane;

class PreviewFeature : public Feature {
public:
    PreviewFeature();
    ~PreviewFeature() override;
    void install(FeatureHost& host) override;
    void textChanged() override;
    void closing() override;

    MarkdownPane* pane() { return pane_; }
    MarkdownFolder& folder() { return *folder_; }

private:
    std::unique_ptr<MarkdownFolder> folder_;
    ProcessLauncher launcher_;
    MarkdownPane* pane_ = nullptr;  // owned by the window's splitter
};

}  // namespace qm
