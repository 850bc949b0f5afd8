/*
 * Builds the modal dialog that asks how a large file should be opened. It fills every field from
 * LargeFileMethodModel and writes the choices back to it. Text is converted between the model's
 * ANSI strings and Qt. Only 打开 or a double-clicked option copy the fields over. Every way out
 * without opening goes through reject, which tells the model first.
 */
#include "ui/LargeFileMethodWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/TextCodec.h"
#include "platform/QtText.h"

namespace qm {
namespace {

// The order of kOptions is the list's row order, and openClicked maps a row back through the same
// array.
constexpr LargeFileMethod kOptions[] = {LargeFileMethod::Direct, LargeFileMethod::Quick, LargeFileMethod::Chunks};

}  // namespace

LargeFileMethodWindow::LargeFileMethodWindow(LargeFileMethodModel& model, QWidget* owner)
    : QDialog(owner), model_(model) {
    setWindowTitle(fromAnsi(LargeFileMethodModel::title()));
    setModal(true);

    auto* message = new QLabel(fromAnsi(model_.message()), this);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);

    pause_ = new QCheckBox(fromAnsi(LargeFileMethodModel::pauseLabel()), this);
    pause_->setObjectName(QStringLiteral("pauseTimeTree"));
    pause_->setChecked(model_.pauseTimeTree());

    options_ = new QListWidget(this);
    options_->setObjectName(QStringLiteral("options"));
    for (LargeFileMethod option : kOptions) options_->addItem(fromAnsi(LargeFileMethodModel::optionLabel(option)));
    // The model's option becomes a row as its numeric value minus one; for example, a value of 3
    // selects row 2, the third entry.
    options_->setCurrentRow(static_cast<int>(model_.option()) - 1);
    // Fixes the list at exactly three rows: with rows 20 pixels high and a 1-pixel frame, the
    // height is 60 + 2 + 4 = 66 pixels.
    options_->setFixedHeight(options_->sizeHintForRow(0) * 3 + 2 * options_->frameWidth() + 4);
    connect(options_, &QListWidget::itemDoubleClicked, this, [this] { openClicked(); });

    size_ = new QLineEdit(fromAnsi(model_.sizeText()), this);
    size_->setObjectName(QStringLiteral("chunkSize"));
    size_->setMaximumWidth(90);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("分块大小:"), this));
    sizeRow->addWidget(size_);
    sizeRow->addWidget(new QLabel(QStringLiteral("KB"), this));
    sizeRow->addStretch();

    auto* open = new QPushButton(QStringLiteral("打开"), this);
    open->setObjectName(QStringLiteral("open"));
    open->setDefault(true);
    connect(open, &QPushButton::clicked, this, [this] { openClicked(); });
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &LargeFileMethodWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(cancel);

    auto* column = new QVBoxLayout(this);
    column->addWidget(message);
    column->addWidget(pause_);
    column->addWidget(options_);
    column->addLayout(sizeRow);
    column->addLayout(buttons);
    resize(460, 300);
}

void LargeFileMethodWindow::run(LargeFileMethodModel& model, QWidget* owner) {
    // The dialog lives on the stack, and exec blocks until it is accepted or rejected.
    LargeFileMethodWindow window(model, owner);
    window.exec();
}

LargeFileMethodChooser LargeFileMethodWindow::chooser(QWidget* owner) {
    // The owner is held in a QPointer, so if that widget is destroyed before the chooser runs, the
    // dialog opens without an owner.
    return [owner = QPointer<QWidget>(owner)](LargeFileMethodModel& model) { run(model, owner); };
}

void LargeFileMethodWindow::openClicked() {
    model_.setPauseTimeTree(pause_->isChecked());
    const int row = options_->currentRow();
    // With no selected row (-1), the model keeps its current option.
    if (row >= 0 && row < 3) model_.setOption(kOptions[row]);
    model_.setSizeText(utf8ToAnsi(size_->text().toStdString()));
    if (model_.open()) QDialog::accept();
}

void LargeFileMethodWindow::reject() {
    model_.cancel();
    QDialog::reject();
}

}  // namespace qm
