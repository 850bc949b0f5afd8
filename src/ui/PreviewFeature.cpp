/*
 * Owns the Markdown folder from construction and builds the Markdown pane during install. The
 * converter is put in place first, then the pane is built on the editor, the editor widget, the
 * file dialogs and the feature's own process launcher. The pane is added to the side panes hidden,
 * and the MarkdownPreview command toggles it.
 */
#include "ui/PreviewFeature.h"

#include "base/DataRoot.h"
#include "platform/ScintillaWidget.h"
#include "ui/MarkdownPane.h"

namespace qm {

PreviewFeature::PreviewFeature() : folder_(std::make_unique<MarkdownFolder>(MarkdownFolder::defaultFolder())) {}

PreviewFeature::~PreviewFeature() {
    delete pane_.data();
}

MarkdownPane* PreviewFeature::pane() {
    return pane_.data();
}

void PreviewFeature::install(FeatureHost& host) {
    // The converter ships beside the program and is used from UserData, as
    // the design's converter is.
    folder_->installConverter(DataRoot::runDirectory() / MarkdownFolder::kConverterName);
    const FeatureContext& context = host.context();
    pane_ =
        new MarkdownPane(MarkdownPanePorts{context.editor, host.editorWidget(), context.files, launcher_}, *folder_);
    host.addSidePane(pane_);
    pane_->hide();
    host.provide(FeatureCommand::MarkdownPreview, [this] { pane_->toggle(); });
}

void PreviewFeature::closing() {
    // pane_ is a QPointer, so it is null when install never ran or the pane is already gone.
    if (pane_) pane_->setPaneVisible(false);
}

}  // namespace qm
