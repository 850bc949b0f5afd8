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
    QMessageBox box(boxIcon(icon), fromAnsi(title), displayText(text), QMessageBox::Ok, owner_);
    box.exec();
}

std::optional<std::string> QtPrompt::input(std::string_view prompt, std::string_view title,
                                           std::string_view defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner_, fromAnsi(title), displayText(prompt), QLineEdit::Normal,
                                               fromAnsi(defaultText), &ok);
    if (!ok) return std::nullopt;
    return utf8ToAnsi(text.toStdString());
}

}  // namespace qm
