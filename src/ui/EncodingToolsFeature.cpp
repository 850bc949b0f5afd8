#include "ui/EncodingToolsFeature.h"

#include "ui/CodeConversionWindow.h"
#include "ui/DropConverterWindow.h"
#include "ui/DropOverwriterWindow.h"
#include "ui/EncodingPreviewWindow.h"

namespace qm {

void EncodingToolsFeature::install(FeatureHost& host) {
    context_ = &host.context();
    host.bindBuiltin(1002, [this] { openDropConverter(); });
    host.bindBuiltin(1010, [this] { openDropOverwriter(); });
    host.bindBuiltin(1011, [this] { openEncodingPreview(); });
    host.bindBuiltin(1013, [this] { openCodeConversion(); });
}

void EncodingToolsFeature::openDropConverter() {
    if (!dropConverter_)
        dropConverter_ = new DropConverterWindow(context_->settings, context_->prompt, &context_->window);
    dropConverter_->present();
}

void EncodingToolsFeature::openDropOverwriter() {
    if (!dropOverwriter_) dropOverwriter_ = new DropOverwriterWindow(context_->prompt, &context_->window);
    dropOverwriter_->present();
}

void EncodingToolsFeature::openEncodingPreview() {
    if (!encodingPreview_)
        encodingPreview_ = new EncodingPreviewWindow(context_->settings, context_->prompt, &context_->window);
    encodingPreview_->present();
}

void EncodingToolsFeature::openCodeConversion() {
    if (!codeConversion_) codeConversion_ = new CodeConversionWindow(context_->editor, &context_->window);
    codeConversion_->present();
}

void EncodingToolsFeature::closing() {
    for (QWidget* window :
         std::initializer_list<QWidget*>{dropConverter_, dropOverwriter_, encodingPreview_, codeConversion_})
        if (window) window->close();
}

}  // namespace qm
