/*
 * Wraps TimedSaveModel in a tool window. The two line edits write straight into the model's
 * minutes and seconds strings, a one-second timer calls the model's secondTick, and refresh
 * redraws the button text and the seconds left after every tick and every start or stop. Closing
 * stops the timer and calls the model's exit before the window deletes itself.
 */
#include "ui/TimedSaveWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "codec/TextCodec.h"
#include "platform/QtText.h"

namespace qm {
TimedSaveWindow::TimedSaveWindow(TimedSaveHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(std::move(hooks)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(fromAnsi(TimedSaveModel::title()));

    // The fields start from the model's current strings, converted from ANSI to QString.
    minutesField_ = new QLineEdit(fromAnsi(model_.minutes), this);
    minutesField_->setObjectName(QStringLiteral("minutes"));
    secondsField_ = new QLineEdit(fromAnsi(model_.seconds), this);
    secondsField_->setObjectName(QStringLiteral("seconds"));
    // Every edit is written to the model at once, with no checking done here.
    connect(minutesField_, &QLineEdit::textChanged, this, [this](const QString& t) { model_.minutes = toAnsi(t); });
    connect(secondsField_, &QLineEdit::textChanged, this, [this](const QString& t) { model_.seconds = toAnsi(t); });

    remaining_ = new QLabel(this);
    remaining_->setObjectName(QStringLiteral("remaining"));

    startStop_ = new QPushButton(this);
    startStop_->setObjectName(QStringLiteral("startStop"));
    connect(startStop_, &QPushButton::clicked, this, [this] {
        model_.startOrStop();
        refresh();
    });
    auto* hideButton = new QPushButton(QStringLiteral("隐藏窗口"), this);
    hideButton->setObjectName(QStringLiteral("hide"));
    // Hiding leaves the timer and the model running.
    connect(hideButton, &QPushButton::clicked, this, &QWidget::hide);
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("exit"));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(fromAnsi(TimedSaveModel::intervalLabel()), this), 0, 0);
    grid->addWidget(minutesField_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("分"), this), 0, 2);
    grid->addWidget(secondsField_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("秒"), this), 0, 4);
    grid->addWidget(new QLabel(fromAnsi(TimedSaveModel::remainingLabel()), this), 1, 0);
    grid->addWidget(remaining_, 1, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startStop_);
    buttons->addWidget(hideButton);
    buttons->addWidget(exitButton);
    grid->addLayout(buttons, 2, 0, 1, 5);

    seconds_.setInterval(kSecondMilliseconds);
    connect(&seconds_, &QTimer::timeout, this, &TimedSaveWindow::secondTick);
    // The timer runs from construction until close, even while stopped; whether a tick does
    // anything is left to the model.
    seconds_.start();
    refresh();
}

void TimedSaveWindow::secondTick() {
    model_.secondTick();
    refresh();
}

void TimedSaveWindow::refresh() {
    startStop_->setText(fromAnsi(model_.buttonText()));
    // The seconds left are shown only when the interval is positive, and the label is blank
    // otherwise.
    remaining_->setText(model_.interval() > 0 ? QString::number(model_.remaining()) + QStringLiteral(" 秒")
                                              : QString());
}

void TimedSaveWindow::closeEvent(QCloseEvent* event) {
    // The timer stops before exit, so no tick can reach the model after it has ended.
    seconds_.stop();
    model_.exit();
    QWidget::closeEvent(event);
}

}  // namespace qm
