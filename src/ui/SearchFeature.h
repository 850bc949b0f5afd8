#pragma once
// Search, replace and the regex tools in the main window: the search window
// (toolbar button, Ctrl+1 / Ctrl+F), the replace window (Ctrl+2 / Ctrl+H), the wizard (built-in 1007 正则向导,
// and the button beside each expression field) and the extraction window
// (built-in 1014 正则信息提取).

#include <memory>

#include "ui/Feature.h"

namespace qm {

class EditorSearchTarget;
class RegexExtractorWindow;
class RegexWizardWindow;
class ReplaceWindow;
class SearchWindow;

class SearchFeature : public Feature {
public:
    SearchFeature();
    ~SearchFeature() override;
    void install(FeatureHost& host) override;
    void closing() override;

    // Opens the search window, or closes it when it is open (the toolbar button).
    void toggleSearchWindow();
    // Opens the wizard for a field; `exportTo` receives "<<导出".
    void openWizard(std::function<void(const QString&)> exportTo);
    void openExtractor();
    // The replace window (toolbar button, Ctrl+2 / Ctrl+H), toggled like the search window.
    void toggleReplaceWindow();

    SearchWindow* searchWindow() const { return search_; }
    RegexWizardWindow* wizardWindow() const { return wizard_; }
    RegexExtractorWindow* extractorWindow() const { return extractor_; }
    ReplaceWindow* replaceWindow() const { return replace_; }

private:
    const FeatureContext* context_ = nullptr;
    std::unique_ptr<EditorSearchTarget> target_;
    SearchWindow* search_ = nullptr;  // children of the main window
    RegexWizardWindow* wizard_ = nullptr;
    RegexExtractorWindow* extractor_ = nullptr;
    ReplaceWindow* replace_ = nullptr;
};

}  // namespace qm
