/*
 * Builds a modal dialog that reports the encoding found for one file. The dialog shows a 32-pixel
 * badge for the encoding beside the report text, which wraps and can be selected with the mouse. A
 * default "确定" button accepts the dialog. The static report helper builds the dialog on the stack
 * and runs it with exec, so the call blocks until the dialog closes.
 */
#include "ui/EncodingReportWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/TextCodec.h"
#include "document/EncodingPreview.h"
#include "platform/QtText.h"
#include "ui/EncodingBadge.h"

namespace qm {
EncodingReportWindow::EncodingReportWindow(std::string_view fileNameAnsi, TextEncoding encoding, QWidget* owner)
    : QDialog(owner) {
    setWindowTitle(fromAnsi(encodingReportTitle()));
    setModal(true);

    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setPixmap(encodingBadge(encoding, true, 32));
    auto* text = new QLabel(fromAnsi(encodingReportText(fileNameAnsi, encoding)), this);
    text->setObjectName(QStringLiteral("report"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(badge);
    row->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addLayout(buttons);
    resize(380, 120);
}

void EncodingReportWindow::report(std::string_view fileNameAnsi, TextEncoding encoding, QWidget* owner) {
    EncodingReportWindow window(fileNameAnsi, encoding, owner);
    // exec blocks until the user accepts or closes the dialog; the dialog lives on the stack and
    // is destroyed when this returns.
    window.exec();
}

}  // namespace qm
