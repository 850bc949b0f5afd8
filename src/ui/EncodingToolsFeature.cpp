/*
 * Binds four built-in extension IDs so that each opens one encoding tool window. Each window is
 * created on first use as a child of the main window and reused after that. closing closes
 * whichever of the four have been created.
 */
#include "ui/EncodingToolsFeature.h"

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "ui/CodeConversionWindow.h"
#include "ui/DropConverterWindow.h"
#include "ui/DropOverwriterWindow.h"
#include "ui/EncodingPreviewWindow.h"

namespace qm {

void EncodingToolsFeature::install(FeatureHost& host) {
    // Kept because the open methods run later, from the bound callbacks, and read the shared
    // pieces through it; install must run before any of them.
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
    if (!codeConversion_) {
        const FeatureContext* c = context_;
        // The callback captures the context pointer, not this, and returns the file's raw bytes
        // only when they decode to exactly the editor's text; otherwise it returns nullopt.
        codeConversion_ = new CodeConversionWindow(c->editor, &c->window, [c]() -> std::optional<std::string> {
            const DocumentSession& document = c->document;
            if (document.path().empty() || document.fromArchive() || document.encoding() != TextEncoding::Ansi)
                return std::nullopt;
            // Only while the editor shows exactly this file's text: not after
            // an edit, nor a chunk of a large file. A file read as GBK is at
            // most twice its text's UTF-8 length.
            std::error_code error;
            const auto size = std::filesystem::file_size(document.path(), error);
            const std::string_view shown = c->editor.wholeTextUtf8();
            // A failed size query rejects the file. With 100 UTF-8 bytes shown, a file larger than
            // 216 bytes is rejected without being read.
            if (error || size > 2 * shown.size() + 16) return std::nullopt;
            std::string bytes;
            if (!readFile(document.path(), bytes)) return std::nullopt;
            // Decodes with the default Ansi code page and compares the result with the editor's
            // whole text. Any difference, such as an edit or another code page, yields nullopt.
            if (TextCodec::decode(bytes, TextEncoding::Ansi, kDefaultAnsiCodePage).utf8 != c->editor.wholeTextUtf8())
                return std::nullopt;
            return bytes;
        });
    }
    codeConversion_->present();
}

void EncodingToolsFeature::closing() {
    // Windows that were never opened are still null and are skipped.
    for (QWidget* window :
         std::initializer_list<QWidget*>{dropConverter_, dropOverwriter_, encodingPreview_, codeConversion_})
        if (window) window->close();
}

}  // namespace qm
