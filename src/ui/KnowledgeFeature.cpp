/*
 * Registers the Knowledge command: its first use creates a KnowledgeWindow over the standard base,
 * and later uses present that window again; closing closes it.
 */
#include "ui/KnowledgeFeature.h"

#include "knowledge/KnowledgeBase.h"
#include "ui/KnowledgeWindow.h"

namespace qm {

void KnowledgeFeature::install(FeatureHost& host) {
    QWidget* parent = &host.context().window;
    host.provide(FeatureCommand::Knowledge, [this, parent] {
        if (!window_) window_ = new KnowledgeWindow(KnowledgeBase::standard(), parent);
        window_->present();
    });
}

void KnowledgeFeature::closing() {
    if (window_) window_->close();
}

}  // namespace qm
