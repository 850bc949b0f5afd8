/*
 * Wires the search, replace and regex tool windows into the main window's feature host and creates
 * each window the first time it is needed. install must run first: it keeps the host's context and
 * builds the one EditorSearchTarget that the search and replace windows share. The wizard is a
 * single window reused by every caller. Each opening hands it a callback that receives the
 * exported expression, whether the caller is the editor, the search box, the replace window or the
 * extractor. closing shuts the windows that exist.
 */
#include "ui/SearchFeature.h"

#include "base/DataRoot.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "editor/EditorSearchTarget.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "ui/RegexExtractorWindow.h"
#include "ui/RegexWizardWindow.h"
#include "ui/ReplaceWindow.h"
#include "ui/SearchWindow.h"

namespace qm {

SearchFeature::SearchFeature() = default;
SearchFeature::~SearchFeature() = default;

void SearchFeature::install(FeatureHost& host) {
    // Every later method dereferences this pointer, so none of them may run before install.
    context_ = &host.context();
    target_ = std::make_unique<EditorSearchTarget>(context_->editor, context_->settings);
    host.provide(FeatureCommand::Search, [this] { toggleSearchWindow(); });
    host.provide(FeatureCommand::Replace, [this] { toggleReplaceWindow(); });
    // As the built-in "正则向导" the wizard's target is the editor: "<<导出"
    // replaces the selection with the expression.
    host.bindBuiltin(1007, [this] {
        // Here the export callback writes into the editor; the search, replace and extractor
        // windows pass their own callbacks through the same openWizard.
        openWizard(
            [this](const QString& expression) { context_->editor.replaceSelectionUtf8(expression.toStdString()); });
    });
    host.bindBuiltin(1014, [this] { openExtractor(); });
}

void SearchFeature::toggleSearchWindow() {
    // A visible window is closed instead of reopened, so one command both opens and closes it.
    if (search_ && search_->isVisible()) {
        search_->close();
        return;
    }
    if (!search_) {
        const SettingsStore& settings = context_->settings;
        // The threshold arrives as a function that reads the setting at each call, so a later
        // change of the setting is seen without rebuilding the window.
        search_ = new SearchWindow(
            *target_, context_->habits.file(), [&settings] { return settings.integer(SettingKey::LargeFileThreshold); },
            context_->clipboard,
            [this](std::function<void(const QString&)> exportTo) { openWizard(std::move(exportTo)); },
            &context_->window);
    }
    // present runs on every opening, not only the first, so each opening takes the pattern afresh.
    search_->present();
}

void SearchFeature::toggleReplaceWindow() {
    if (replace_ && replace_->isVisible()) {
        replace_->close();
        return;
    }
    if (!replace_)
        replace_ = new ReplaceWindow(
            *target_, context_->habits.file(), context_->prompt, DataRoot::userData() / "常用替换表",
            [this](std::function<void(const QString&)> exportTo) { openWizard(std::move(exportTo)); },
            &context_->window);
    replace_->present();
}

void SearchFeature::openWizard(std::function<void(const QString&)> exportTo) {
    if (!wizard_)
        wizard_ = new RegexWizardWindow(DataRoot::userData() / "ReUser.txt", context_->prompt, &context_->window);
    wizard_->openFor(std::move(exportTo));
}

void SearchFeature::openExtractor() {
    if (!extractor_)
        extractor_ = new RegexExtractorWindow(
            context_->editor, context_->clipboard,
            [this](std::function<void(const QString&)> exportTo) { openWizard(std::move(exportTo)); },
            &context_->window);
    extractor_->present();
}

// Only the search window is checked for visibility first; the other three are closed whenever they
// have been created.
void SearchFeature::closing() {
    if (search_ && search_->isVisible()) search_->close();
    if (wizard_) wizard_->close();
    if (extractor_) extractor_->close();
    if (replace_) replace_->close();
}

}  // namespace qm
