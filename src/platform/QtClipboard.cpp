#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

#include "codec/TextCodec.h"
#include "platform/QtText.h"

namespace qm {
bool QtClipboard::hasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

std::string QtClipboard::text() {
    return toAnsi(QGuiApplication::clipboard()->text());
}

void QtClipboard::setText(std::string_view ansi) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(ansiToUtf8(ansi)));
}

std::string QtClipboard::textUtf8() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtClipboard::setTextUtf8(std::string_view utf8) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string QtClipboard::contentAsPlainText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    if (data->hasHtml()) {
        QTextDocument document;
        document.setHtml(data->html());
        return toAnsi(document.toPlainText());
    }
    return data->hasText() ? toAnsi(data->text()) : std::string();
}

}  // namespace qm
