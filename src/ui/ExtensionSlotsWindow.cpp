/*
 * Builds the dialog that places one extension into the common slots. Each slot has a row with its
 * number, the name of its current extension, and buttons to place the extension there or clear the
 * slot; a final button writes all the slots. The buttons call CommonSlotsModel. The change
 * callback given to the model at construction redraws the labels and emits slotsChanged.
 */
#include "ui/ExtensionSlotsWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "ui/ExtensionWidgets.h"

namespace qm {
ExtensionSlotsWindow::ExtensionSlotsWindow(int placingId, QWidget* parent)
    : QDialog(parent), model_(placingId, [this] {
          // Reads labels_, which the loop below fills; the showSlots call at the end of the
          // constructor shows the first names.
          showSlots();
          emit slotsChanged();
      }) {
    setWindowTitle(uiText("设置常用扩展"));
    setModal(false);
    auto* placing = new QLabel(fromAnsi(model_.placingLabel()), this);
    placing->setObjectName("placingLabel");
    auto* grid = new QGridLayout;
    for (int i = 0; i < kCommonSlotCount; ++i) {
        auto index = static_cast<size_t>(i);
        // Slot numbers are shown from 1: slot index 0 is labelled "1".
        grid->addWidget(new QLabel(QString::number(i + 1), this), i, 0);
        labels_[index] = new QLabel(this);
        labels_[index]->setMinimumWidth(120);
        grid->addWidget(labels_[index], i, 1);
        place_[index] = new QPushButton(uiText("设为此项"), this);
        clear_[index] = new QPushButton(uiText("清空"), this);
        grid->addWidget(place_[index], i, 2);
        grid->addWidget(clear_[index], i, 3);
        // i is captured by value so that each button acts on its own slot.
        connect(place_[index], &QPushButton::clicked, this, [this, i] { model_.place(i); });
        connect(clear_[index], &QPushButton::clicked, this, [this, i] { model_.clear(i); });
    }
    auto* writeAll = new QPushButton(uiText("全部写入"), this);
    writeAll->setObjectName("writeAllButton");
    connect(writeAll, &QPushButton::clicked, this, [this] { model_.writeAll(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placing);
    layout->addLayout(grid);
    layout->addWidget(writeAll, 0, Qt::AlignRight);
    showSlots();
}

void ExtensionSlotsWindow::showSlots() {
    for (int i = 0; i < kCommonSlotCount; ++i) labels_[static_cast<size_t>(i)]->setText(fromAnsi(model_.slotName(i)));
}

}  // namespace qm
