/*
 * Registers the character-animation player with the host and owns its one window. install keeps
 * the host, binds built-in 1019 to open and extends the context menu, so open must come after
 * install, since it reads host_. The window is built on the first open and held by a QPointer.
 * Once WA_DeleteOnClose has deleted it, the pointer reads null, the menu entries disappear and the
 * next open builds a new window.
 */
#include "ui/GlyphreelFeature.h"

#include <QMenu>

#include "platform/ProcessLauncher.h"
#include "platform/ScintillaWidget.h"
#include "ui/ContextMenu.h"
#include "ui/GlyphreelWindow.h"

namespace qm {

GlyphreelFeature::GlyphreelFeature() : launcher_(std::make_unique<ProcessLauncher>()) {}
GlyphreelFeature::~GlyphreelFeature() = default;

GlyphreelWindow* GlyphreelFeature::window() const {
    return window_.data();
}

void GlyphreelFeature::install(FeatureHost& host) {
    host_ = &host;
    host.bindBuiltin(1019, [this] { open(); });
    ContextMenuHooks& hooks = host.contextMenuHooks();
    // The earlier callback is moved into the capture and called first, so entries added before
    // this feature stay ahead of the player's.
    hooks.addEntries = [this, before = std::move(hooks.addEntries)](QMenu& menu) {
        if (before) before(menu);
        if (!window_) return;
        menu.addSeparator();
        if (window_->playing()) {
            QAction* pause = menu.addAction(QString::fromUtf8("暂停\\播放"), window_.data(), &GlyphreelWindow::play);
            // Object names equal the captions, so each action can be found by its text.
            pause->setObjectName(pause->text());
            QAction* stop = menu.addAction(QString::fromUtf8("停止播放"), window_.data(), &GlyphreelWindow::stop);
            stop->setObjectName(stop->text());
        }
        QAction* show = menu.addAction(QString::fromUtf8("显示Glyphreel窗口"), window_.data(), [this] {
            window_->show();
            window_->raise();
        });
        show->setObjectName(show->text());
    };
}

GlyphreelWindow* GlyphreelFeature::open() {
    if (!window_) {
        const FeatureContext& context = host_->context();
        window_ = new GlyphreelWindow(GlyphreelPorts{context.editor, host_->editorWidget(), context.window,
                                                     context.prompt, context.files, *launcher_},
                                      &context.window);
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return window_.data();
}

void GlyphreelFeature::closing() {
    if (window_) window_->close();
}

}  // namespace qm
