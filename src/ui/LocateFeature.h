#pragma once
// The locate window "定位" in the main window: its chrome command and the
// built-in extension 1012 定位. The custom page's wizard button opens the
// same regex wizard the search windows use.

#include <memory>

#include "ui/Feature.h"

namespace qm {

class EditorLocateTarget;
class LocateWindow;
class RegexWizardWindow;

class LocateFeature : public Feature {
public:
    LocateFeature();
    ~LocateFeature() override;
    void install(FeatureHost& host) override;
    void closing() override;

    void openLocateWindow();
    LocateWindow* locateWindow() const { return locate_; }

private:
    void openWizard(std::function<void(const QString&)> exportTo);

    const FeatureContext* context_ = nullptr;
    std::unique_ptr<EditorLocateTarget> target_;
    LocateWindow* locate_ = nullptr;  // children of the main window
    RegexWizardWindow* wizard_ = nullptr;
};

}  // namespace qm
