/*
 * Implements the modal question window. The constructor fills a plain-text box and a row of
 * buttons chosen by the layout, and every way of answering ends in finish, which stores the answer
 * and ends the dialog with the answer's integer value. The buttons, the Enter, Y and N keys
 * recognised by answerKey, and reject (Escape or closing the window) all lead there. ask wraps
 * construction, exec and reading the answer.
 */
#include "ui/ConfirmDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/QtText.h"

namespace qm {

ConfirmDialog::ConfirmDialog(const QString& message, ConfirmLayout layout, const QString& caption, QWidget* owner,
                             bool editable)
    : QDialog(owner), editable_(editable) {
    setWindowTitle(caption);
    setModal(true);

    box_ = new QPlainTextEdit(this);
    // The message is copied before the replacement, and its CR LF pairs become "\n" so that the
    // box shows no stray carriage returns.
    box_->setPlainText(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box_->setReadOnly(!editable);
    // The filter lets the answer keys work while a read-only box has the focus.
    box_->installEventFilter(this);

    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    switch (layout) {
        case ConfirmLayout::OkCancel:
            addButton(QStringLiteral("确认"), ConfirmResult::Ok);
            addButton(QStringLiteral("取消"), ConfirmResult::Cancel);
            break;
        case ConfirmLayout::YesNoCancel:
            addButton(QStringLiteral("是"), ConfirmResult::Yes);
            addButton(QStringLiteral("否"), ConfirmResult::No);
            addButton(QStringLiteral("取消"), ConfirmResult::Cancel);
            break;
        case ConfirmLayout::Ok:
        default:  // a layout value the window does not know shows the plain notice
            addButton(QStringLiteral("确认"), ConfirmResult::Ok);
            break;
    }

    // The first button (after the stretch) holds the focus, so Space answers with it.
    buttons_->itemAt(1)->widget()->setFocus();

    auto* column = new QVBoxLayout(this);
    column->addWidget(box_);
    column->addLayout(buttons_);
    resize(420, 220);
}

void ConfirmDialog::addButton(const QString& text, ConfirmResult result) {
    auto* button = new QPushButton(text, this);
    // Enter is answered by the window itself, never by a default button.
    button->setAutoDefault(false);
    // The filter lets answerKey see a key press before the focused button handles it.
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, result] { finish(result); });
    buttons_->addWidget(button);
}

ConfirmResult ConfirmDialog::ask(const QString& message, ConfirmLayout layout, const QString& caption, QWidget* owner,
                                 bool editable) {
    ConfirmDialog dialog(message, layout, caption, owner, editable);
    dialog.exec();
    return dialog.answer();
}

QString ConfirmDialog::messageText() const {
    return rawText(*box_->document());
}

void ConfirmDialog::reject() {
    finish(ConfirmResult::Cancel);
}

void ConfirmDialog::finish(ConfirmResult result) {
    answer_ = result;
    // answer_ keeps the typed value, while exec returns only its integer form.
    done(static_cast<int>(result));
}

void ConfirmDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QApplication::beep();
}

bool ConfirmDialog::answerKey(QKeyEvent* event) {
    // Shift and keypad modifiers are ignored, so Shift+Y and the keypad Enter still answer. With
    // Ctrl or Alt held, the key is passed on, so Ctrl+N is not taken as No.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::NoModifier) return false;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Y:
            // Enter answers Yes even in the Ok and OkCancel layouts, which show no Yes button, so
            // callers using those layouts can receive Yes as well.
            finish(ConfirmResult::Yes);
            return true;
        case Qt::Key_N:
            finish(ConfirmResult::No);
            return true;
        default:
            return false;
    }
}

void ConfirmDialog::keyPressEvent(QKeyEvent* event) {
    // Keys that answerKey refuses go to QDialog, which turns Escape into reject and therefore into
    // Cancel.
    if (!answerKey(event)) QDialog::keyPressEvent(event);
}

// The keys answer while the box or a button has the focus, except in an
// editable box, where they are the user's typing.
bool ConfirmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !(editable_ && watched == box_)) {
        // Returning true consumes the key, so neither the box nor the button also handles it.
        if (answerKey(static_cast<QKeyEvent*>(event))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qm
