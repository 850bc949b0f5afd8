/*
 * Creates the locate window and the regex wizard lazily, both as children of the main window, and
 * closes them when the main window closes. install must run first, because it stores the context
 * and the editor target that every later call dereferences.
 */
#include "ui/LocateFeature.h"

#include "base/DataRoot.h"
#include "editor/EditorLocateTarget.h"
#include "ui/LocateWindow.h"
#include "ui/RegexWizardWindow.h"

namespace qm {

LocateFeature::LocateFeature() = default;
LocateFeature::~LocateFeature() = default;

void LocateFeature::install(FeatureHost& host) {
    context_ = &host.context();
    target_ = std::make_unique<EditorLocateTarget>(context_->editor);
    host.provide(FeatureCommand::Locate, [this] { openLocateWindow(); });
    host.bindBuiltin(1012, [this] { openLocateWindow(); });
}

void LocateFeature::openLocateWindow() {
    if (!locate_)
        locate_ = new LocateWindow(
            *target_, [this](std::function<void(const QString&)> exportTo) { openWizard(std::move(exportTo)); },
            &context_->window);
    locate_->present();
}

void LocateFeature::openWizard(std::function<void(const QString&)> exportTo) {
    // Built once; each later opening reuses it and only hands openFor the new export callback.
    if (!wizard_)
        wizard_ = new RegexWizardWindow(DataRoot::userData() / "ReUser.txt", context_->prompt, &context_->window);
    wizard_->openFor(std::move(exportTo));
}

void LocateFeature::closing() {
    if (locate_) locate_->close();
    if (wizard_) wizard_->close();
}

}  // namespace qm
