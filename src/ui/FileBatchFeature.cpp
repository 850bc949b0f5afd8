/*
 * Registers built-in command 1016 to show one file batch window, built on first use with ports
 * wired to the host context, and lazily builds a regex wizard for it. Window and wizard are held
 * by QPointer, so once the window deletes itself on close, the next open builds a fresh one.
 * install must run before open, which reads context_, and closing closes both windows if they
 * still exist.
 */
#include "ui/FileBatchFeature.h"

#include "base/DataRoot.h"
#include "document/DocumentSession.h"
#include "extensions/ExtensionLibrary.h"
#include "settings/SettingsStore.h"
#include "ui/FileBatchWindow.h"
#include "ui/RegexWizardWindow.h"

namespace qm {

void FileBatchFeature::install(FeatureHost& host) {
    context_ = &host.context();
    host.bindBuiltin(1016, [this] { open(); });
}

FileBatchWindow* FileBatchFeature::open() {
    if (!window_) {
        const FeatureContext& c = *context_;
        FileBatchWindow::Ports ports{
            .prompt = c.prompt,
            .files = c.files,
            .openInEditor = [&c](const std::filesystem::path& file) { c.document.open(file, 0, OpenOrigin::User); },
            // Built-in 1002 ("拖放文件转换") belongs to the drop converter's feature.
            .openDropConverter = [&c] { c.extensions.run(1002); },
            .openWizard =
                [this](std::function<void(const QString&)> exportTo) {
                    // The wizard is made once and reused; each openFor call hands it the callback
                    // that fills the asking window's find box.
                    if (!wizard_)
                        wizard_ = new RegexWizardWindow(DataRoot::userData() / "ReUser.txt", context_->prompt,
                                                        &context_->window);
                    wizard_->openFor(std::move(exportTo));
                },
            .codePage = c.settings.integer(SettingKey::AnsiCodePage),
            .tablesFolder = DataRoot::userData() / "常用替换表",
        };
        window_ = new FileBatchWindow(std::move(ports), &context_->window);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return window_.data();
}

void FileBatchFeature::closing() {
    if (window_) window_->close();
    if (wizard_) wizard_->close();
}

}  // namespace qm
