/*
 * Reads and writes the system clipboard through QGuiApplication. hasText and contentAsPlainText
 * read the MIME data, which may be missing, while text and setText use the clipboard's plain text
 * directly.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

namespace qm {
bool QtClipboard::hasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A clipboard holding only an empty string counts as having no text.
    return data && data->hasText() && !data->text().isEmpty();
}

std::string QtClipboard::text() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtClipboard::setText(std::string_view utf8) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string QtClipboard::contentAsPlainText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return {};
    // HTML is preferred over any plain text offered alongside it.
    if (data->hasHtml()) {
        QTextDocument document;
        document.setHtml(data->html());
        return document.toPlainText().toStdString();
    }
    return data->hasText() ? data->text().toStdString() : std::string();
}

}  // namespace qm
