/*
 * Registers the file operations command and a drop handler for it; both reuse one window, created
 * on first need and again after it is deleted, and closing the feature closes it.
 */
#include "ui/FileOpsFeature.h"

#include "ui/FileOpsWindow.h"

namespace qm {

void FileOpsFeature::install(FeatureHost& host) {
    context_ = &host.context();
    host.provide(FeatureCommand::FileOperations, [this] { open(); });
    host.takeDrops(FeatureCommand::FileOperations,
                   [this](const std::vector<std::filesystem::path>& files) { open()->dropFiles(files); });
}

FileOpsWindow* FileOpsFeature::open() {
    if (!window_)
        window_ = new FileOpsWindow(context_->editor, context_->settings, context_->prompt, &context_->window);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return window_.data();
}

void FileOpsFeature::closing() {
    if (window_) window_->close();
}

}  // namespace qm
