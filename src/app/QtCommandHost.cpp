/*
 * Implements the command host on Qt: clipboard text goes through the running QGuiApplication's
 * clipboard, and each window verb is forwarded to its CommandWindows function, doing nothing or
 * returning false while that function is unset.
 */
#include "app/QtCommandHost.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

QClipboard* QtCommandHost::desktopClipboard() {
    // qobject_cast fails for a plain QCoreApplication (no display), so the clipboard is asked for
    // only when a GUI application runs.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

std::string QtCommandHost::clipboardText() {
    QClipboard* board = desktopClipboard();
    // toStdString gives UTF-8; no clipboard reads as empty text.
    return board ? board->text().toStdString() : std::string();
}

void QtCommandHost::setClipboardText(std::string_view utf8) {
    if (QClipboard* board = desktopClipboard())
        board->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool QtCommandHost::openDocument(const std::filesystem::path& file, bool reportErrors) {
    // Checking the function first turns an unbound verb into false instead of a
    // std::bad_function_call.
    return windows_.openDocument && windows_.openDocument(file, reportErrors);
}

void QtCommandHost::showEncodingReport(std::string_view fileNameAnsi, TextEncoding encoding) {
    if (windows_.encodingReport) windows_.encodingReport(fileNameAnsi, encoding);
}

bool QtCommandHost::start(StartTarget target, bool waitUntilClosed) {
    return windows_.start && windows_.start(target, waitUntilClosed);
}

void QtCommandHost::runExtension(int id) {
    if (windows_.runExtension) windows_.runExtension(id);
}

}  // namespace qm
