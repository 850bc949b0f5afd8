#pragma once
// The chunk switcher "虚拟分块": a non-modal tool window (225/255 opacity)
// over ChunkWindowModel with the list of chunks and the buttons first,
// previous, next and last. Its timer closes it as soon as the chunks end.
// Closing it by hand does not end the chunks.

#include <QTimer>
#include <QWidget>

#include "largefile/ChunkWindowModel.h"

class QListWidget;

namespace qm {

class ChunkSet;

class ChunkWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kOpacity = 225.0 / 255.0;

    // The chunks must outlive the window.
    explicit ChunkWindow(ChunkSet& chunks, QWidget* parent = nullptr);

    // Opens (or raises) the window: the list is rebuilt for the chunks now
    // held and the chunk in the editor (chunk 1 after a load) is selected.
    // After a load this runs at once, so the editor holds chunk 1 when it returns.
    void present();
    // What the window's timer runs while it is shown.
    void closeIfChunksEnded();

    ChunkWindowModel& model() { return model_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildList();
    // The list's selection follows the model.
    void showSelection();

    ChunkWindowModel model_;
    QListWidget* list_ = nullptr;
    QTimer closeTimer_;
    bool showingSelection_ = false;
};

}  // namespace qm
