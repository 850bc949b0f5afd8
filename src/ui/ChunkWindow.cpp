/*
 * Puts a list and four navigation buttons over a ChunkWindowModel. Each click or double click
 * calls into the model, then showSelection makes the list follow the model's selected chunk. The
 * model counts chunks from 1 and the list counts rows from 0, so every crossing adds or subtracts
 * one. showingSelection_ is raised whenever the code itself changes the list, so the resulting
 * currentRowChanged signals are not written back into the model. The close timer runs only while
 * the window is shown.
 */
#include "ui/ChunkWindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {
ChunkWindow::ChunkWindow(ChunkSet& chunks, QWidget* parent) : QWidget(parent, Qt::Tool), model_(chunks) {
    setWindowTitle(fromAnsi(ChunkWindowModel::title()));
    setWindowOpacity(kOpacity);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("chunks"));
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Row 0 is chunk 1; the list is resynchronised afterwards because activating may move the
        // model's selection.
        model_.activate(list_->row(item) + 1);
        showSelection();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Skipped while the code itself fills or reselects the list, so only the user's own row
        // changes reach the model.
        if (!showingSelection_) model_.setSelected(row + 1);
    });

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* name, const QString& text, const QString& tip,
                         void (ChunkWindowModel::*action)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        // The button calls the chosen model member through its pointer-to-member, then
        // resynchronises the list with wherever the model moved.
        connect(button, &QPushButton::clicked, this, [this, action] {
            (model_.*action)();
            showSelection();
        });
        buttons->addWidget(button);
    };
    addButton("first", QStringLiteral("|<"), QStringLiteral("第一块"), &ChunkWindowModel::first);
    addButton("previous", QStringLiteral("<"), QStringLiteral("上一块"), &ChunkWindowModel::previous);
    addButton("next", QStringLiteral(">"), QStringLiteral("下一块"), &ChunkWindowModel::next);
    addButton("last", QStringLiteral(">|"), QStringLiteral("最后一块"), &ChunkWindowModel::last);

    auto* column = new QVBoxLayout(this);
    column->addWidget(list_);
    column->addLayout(buttons);
    resize(220, 320);

    closeTimer_.setInterval(ChunkWindowModel::kCloseCheckMilliseconds);
    connect(&closeTimer_, &QTimer::timeout, this, &ChunkWindow::closeIfChunksEnded);
}

void ChunkWindow::present() {
    // The list is rebuilt before the model's opened(), and the selection is shown last, after
    // opened() has run and the window is visible.
    rebuildList();
    model_.opened();
    placeInsideScreen(*this);
    show();
    raise();
    showSelection();
}

void ChunkWindow::rebuildList() {
    // clear() and addItem() emit currentRowChanged; the flag keeps those signals from being taken
    // as the user's choice.
    showingSelection_ = true;
    list_->clear();
    for (const std::string& entry : model_.entries()) list_->addItem(fromAnsi(entry));
    showingSelection_ = false;
}

void ChunkWindow::showSelection() {
    showingSelection_ = true;
    // Selected chunk 1 becomes row 0; a selection of 0 gives row -1, which leaves no row current.
    list_->setCurrentRow(model_.selected() - 1);
    showingSelection_ = false;
}

void ChunkWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The timer starts here and stops in hideEvent, so the model is polled only while the window
    // is visible.
    closeTimer_.start();
}

void ChunkWindow::closeIfChunksEnded() {
    // close() hides the window, and hideEvent then stops the timer.
    if (model_.shouldClose()) close();
}

void ChunkWindow::hideEvent(QHideEvent* event) {
    closeTimer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace qm
