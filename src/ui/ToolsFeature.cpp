/*
 * Provides the batch, analysis, combine and column-selection tool windows as feature commands and
 * opens them on demand. Each window is held by a QPointer, so one that has been deleted reads as
 * null and is made anew. Only the batch window is replaced on every open; the others are reused
 * while they exist.
 */
#include "ui/ToolsFeature.h"

#include <Qsci/qsciscintilla.h>

#include "ui/AnalysisWindow.h"
#include "ui/BatchWindow.h"
#include "ui/ColumnSelectorWindow.h"
#include "ui/ContextMenu.h"
#include "ui/LineCombinerWindow.h"

namespace qm {

namespace {
template <typename Window>
Window* present(Window* window) {
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
}  // namespace

void ToolsFeature::install(FeatureHost& host) {
    context_ = &host.context();
    host.provide(FeatureCommand::Batch, [this] { openBatch(); });
    host.provide(FeatureCommand::Analysis, [this] { openAnalysis(); });
    host.provide(FeatureCommand::Combine, [this] { openCombiner(); });
    host.contextMenuHooks().openAdvancedSelection = [this] { openColumnSelector(); };
    // The same column selector is reached from the context menu hook and from built-in 1017.
    host.bindBuiltin(1017, [this] { openColumnSelector(); });
}

BatchWindow* ToolsFeature::openBatch() {
    // The template is the selection of the moment: a new window each time.
    if (batch_) batch_->close();
    // The previous batch window is closed first; the new one takes the editor's selection of this
    // moment as its template.
    batch_ = new BatchWindow(context_->editor, context_->clipboard, &context_->window);
    return present(batch_.data());
}

AnalysisWindow* ToolsFeature::openAnalysis() {
    if (!analysis_)
        analysis_ = new AnalysisWindow(context_->editor, context_->settings, context_->prompt, &context_->window);
    return present(analysis_.data());
}

LineCombinerWindow* ToolsFeature::openCombiner() {
    if (!combiner_) combiner_ = new LineCombinerWindow(context_->editor, context_->clipboard, &context_->window);
    return present(combiner_.data());
}

ColumnSelectorWindow* ToolsFeature::openColumnSelector() {
    if (!columns_) {
        // The first QsciScintilla found under the main window; its viewport is handed over, or
        // nullptr when there is none.
        auto* editorWidget = context_->window.findChild<QsciScintilla*>();
        columns_ = new ColumnSelectorWindow(context_->editor, context_->clipboard,
                                            editorWidget ? editorWidget->viewport() : nullptr, &context_->window);
    }
    return present(columns_.data());
}

void ToolsFeature::closing() {
    // Closes whichever tool windows still exist; null QPointers are skipped.
    for (QWidget* window : std::initializer_list<QWidget*>{batch_, analysis_, combiner_, columns_})
        if (window) window->close();
}

}  // namespace qm
