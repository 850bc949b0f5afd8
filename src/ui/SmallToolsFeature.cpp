/*
 * Binds the three small tools' built-in ids to lambdas that build each tool window on first use,
 * parented to the main window, and then present it. The QPointer fields go null once a window is
 * deleted, and closing() closes whichever windows still exist.
 */
#include "ui/SmallToolsFeature.h"

#include "platform/ScintillaWidget.h"
#include "ui/SmallToolWindows.h"

namespace qm {

void SmallToolsFeature::install(FeatureHost& host) {
    const FeatureContext& context = host.context();
    QWidget* parent = &context.window;
    ClipboardPort* clipboard = &context.clipboard;
    host.bindBuiltin(1004, [this, parent, clipboard] {
        if (!computerInfo_) computerInfo_ = new ComputerInfoWindow(*clipboard, parent);
        computerInfo_->present();
    });
    EditorWidget* editor = &host.editorWidget();
    host.bindBuiltin(1015, [this, parent, editor] {
        if (!autoScroll_) autoScroll_ = new AutoScrollWindow(*editor, parent);
        autoScroll_->present();
    });
    // The texts live as long as the window: closing it deletes it.
    host.bindBuiltin(1009, [this, parent] {
        // The sticky note deletes itself on close, so its pointer goes null and the next 1009
        // builds a fresh window with new, empty texts.
        if (!stickyNote_) {
            stickyNote_ = new StickyNoteWindow(parent);
            stickyNote_->setAttribute(Qt::WA_DeleteOnClose);
        }
        stickyNote_->present();
    });
}

void SmallToolsFeature::closing() {
    if (autoScroll_) autoScroll_->close();
    if (computerInfo_) computerInfo_->close();
    if (stickyNote_) stickyNote_->close();
}

}  // namespace qm
