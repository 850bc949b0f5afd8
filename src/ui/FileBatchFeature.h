#pragma once
// "文件批量处理" (built-in 1016): replacement, merging and splitting over a
// list of files, in a window of its own.

#include <QPointer>

#include "ui/Feature.h"

namespace qm {

class FileBatchWindow;
class RegexWizardWindow;

class FileBatchFeature : public Feature {
public:
    void install(FeatureHost& host) override;
    void closing() override;

    FileBatchWindow* open();

private:
    const FeatureContext* context_ = nullptr;
    QPointer<FileBatchWindow> window_;
    QPointer<RegexWizardWindow> wizard_;
};

}  // namespace qm
