/*
 * Implements UserPrompt with Qt dialogs parented to owner_. confirm hands off to ConfirmDialog,
 * message shows a modal QMessageBox with a single OK button, and input shows a QInputDialog line.
 * confirm and message take ANSI text. input takes UTF-8 text and returns it in UTF-8.
 */
#include "ui/QtPrompt.h"

#include <QInputDialog>
#include <QMessageBox>

#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "ui/ConfirmDialog.h"

namespace qm {

namespace {

// Program texts break lines with CR LF; Qt's labels want plain line breaks.
QString displayText(std::string_view ansi) {
    return fromAnsi(ansi).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Used only by input, whose texts are UTF-8 rather than ANSI.
QString fromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// MessageIcon::None and any value that matches no case fall through to QMessageBox::NoIcon.
QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

ConfirmResult QtPrompt::confirm(std::string_view message, ConfirmLayout layout, std::string_view caption,
                                bool editable) {
    return ConfirmDialog::ask(fromAnsi(message), layout, fromAnsi(caption), owner_, editable);
}

void QtPrompt::message(std::string_view text, std::string_view title, MessageIcon icon) {
    // Only the body gets CR LF turned into "\n"; the title is passed through fromAnsi alone.
    QMessageBox box(boxIcon(icon), fromAnsi(title), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

// The prompt gets the same CR LF to "\n" change as displayText, but it is decoded as UTF-8.
std::optional<std::string> QtPrompt::input(std::string_view prompt, std::string_view title,
                                           std::string_view defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner_, fromUtf8(title),
                                               fromUtf8(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                               QLineEdit::Normal, fromUtf8(defaultText), &ok);
    // ok is false when the dialog is cancelled. An OK with an empty field still returns an empty
    // string, not nullopt.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

}  // namespace qm
