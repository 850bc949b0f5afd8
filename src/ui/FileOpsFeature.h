#pragma once
// "文件" (Ctrl+6): the file operations window, opened by the toolbar's
// button and by files dropped on it.

#include <QPointer>

#include "ui/Feature.h"

namespace qm {

class FileOpsWindow;

class FileOpsFeature : public Feature {
public:
    void install(FeatureHost& host) override;
    void closing() override;
    FileOpsWindow* open();

private:
    const FeatureContext* context_ = nullptr;
    QPointer<FileOpsWindow> window_;
};

}  // namespace qm
