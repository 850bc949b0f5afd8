/*
 * Binds the command host's window verbs to the main window: bindings returns CommandWindows whose
 * functions capture this, so this object must outlive any host holding them. Opening a document
 * goes through the window's DocumentSession; starting a target opens the settings or extension
 * dialog, runs a feature command or toggles the toolbar, and for the two dialogs can block in a
 * nested event loop until the dialog closes.
 */
#include "app/WindowCommands.h"

#include <QDialog>
#include <QEventLoop>

#include "document/DocumentSession.h"
#include "ui/EncodingReportWindow.h"
#include "ui/ExtensionLibraryWindow.h"
#include "ui/MainWindow.h"
#include "ui/SettingsWindow.h"
#include "ui/ToolBarStrip.h"

namespace qm {
namespace {

// Returns when the dialog is closed (or gone).
void waitForClose(QDialog* dialog) {
    // An absent or hidden dialog gives nothing to wait for; a loop started then could wait
    // forever.
    if (!dialog || !dialog->isVisible()) return;
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    // Quitting on destroyed as well ends the loop when the dialog is deleted without emitting
    // finished.
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

CommandWindows WindowCommands::bindings() {
    return CommandWindows{
        .openDocument = [this](const std::filesystem::path& file,
                               bool reportErrors) { return openDocument(file, reportErrors); },
        .encodingReport =
            [this](std::string_view fileNameAnsi, TextEncoding encoding) {
                EncodingReportWindow::report(fileNameAnsi, encoding, &window_);
            },
        .start = [this](StartTarget target, bool waitUntilClosed) { return start(target, waitUntilClosed); },
        .runExtension = [this](int id) { window_.extensions().run(id); },
    };
}

bool WindowCommands::openDocument(const std::filesystem::path& file, bool reportErrors) {
    DocumentSession& document = window_.document();
    // Set before open, so the session holds the command's choice about error reports while it
    // opens the file.
    document.setCommandErrorReports(reportErrors);
    return document.open(file, 0, OpenOrigin::Command);
}

// The archive ("zerva") and the knowledge base ("wiki", "help") are
// features: false while none provides them. "ts" opens or closes the toolbar.
bool WindowCommands::start(StartTarget target, bool waitUntilClosed) {
    QDialog* opened = nullptr;
    switch (target) {
        case StartTarget::Settings:
            window_.openSettingsWindow();
            // The dialog is found among the window's children after opening; when none is found,
            // waitForClose returns at once.
            opened = window_.findChild<SettingsWindow*>();
            break;
        case StartTarget::Extensions:
            window_.openExtensionLibrary();
            opened = window_.findChild<ExtensionLibraryWindow*>();
            break;
        case StartTarget::Archive:
            // Feature commands return their own result and never wait, whatever waitUntilClosed
            // says.
            return window_.runCommand(FeatureCommand::Archive);
        case StartTarget::Knowledge:
            return window_.runCommand(FeatureCommand::Knowledge);
        case StartTarget::Toolbar:
            window_.toolBarStrip().toggle();
            return true;
    }
    // Only the settings and extension dialogs reach this wait.
    if (waitUntilClosed) waitForClose(opened);
    return true;
}

}  // namespace qm
