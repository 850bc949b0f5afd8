#pragma once
// The Markdown pane in the main window: its toggle (the chrome's Markdown
// button), the converter put into UserData/PlugIns/Markdown at start, and
// the pane's share of the window.

#include <QPointer>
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
    void closing() override;

    MarkdownPane* pane();
    MarkdownFolder& folder() { return *folder_; }

private:
    std::unique_ptr<MarkdownFolder> folder_;
    ProcessLauncher launcher_;
    // In the window's splitter; removed with the feature, whose folder its
    // worker uses.
    QPointer<MarkdownPane> pane_;
};

}  // namespace qm
