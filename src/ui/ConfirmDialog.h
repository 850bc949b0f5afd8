#pragma once
// The modal question window: a caption, the message in a multi-line box and
// one of three button layouts. Enter and Y answer Yes and N answers No in
// every layout; closing the window any other way answers Cancel. It beeps
// when shown.

#include <QDialog>

#include "base/UserPrompt.h"

class QHBoxLayout;
class QPlainTextEdit;

namespace qm {

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    // The message's CR LF pairs break lines. The box is read-only unless
    // `editable`; while an editable box has the focus, Enter, Y and N type
    // into it instead of answering.
    ConfirmDialog(const QString& message, ConfirmLayout layout, const QString& caption, QWidget* owner = nullptr,
                  bool editable = false);

    // Shows the window modally and returns the answer.
    static ConfirmResult ask(const QString& message, ConfirmLayout layout, const QString& caption,
                             QWidget* owner = nullptr, bool editable = false);

    ConfirmResult answer() const { return answer_; }
    // The text in the box (the user may have changed an editable one), with
    // plain line breaks.
    QString messageText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addButton(const QString& text, ConfirmResult result);
    bool answerKey(QKeyEvent* event);
    void finish(ConfirmResult result);

    QPlainTextEdit* box_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    bool editable_ = false;
    ConfirmResult answer_ = ConfirmResult::Cancel;
};

}  // namespace qm
