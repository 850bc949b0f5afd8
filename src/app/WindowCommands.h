#pragma once
// The window verbs of the commands ("open", "what", "start", "id") bound to
// the main window. The extension library ("id", "start:apps") is held here
// until the main window holds one of its own.

#include <QPointer>

#include <memory>

#include "app/QtCommandHost.h"
#include "extensions/ExtensionLibrary.h"
#include "platform/ProcessLauncher.h"

namespace qm {

class MainWindow;
class ExtensionLibraryWindow;

class WindowCommands {
public:
    // The window must outlive this object.
    explicit WindowCommands(MainWindow& window);
    ~WindowCommands();

    CommandWindows bindings();

private:
    bool openDocument(const std::filesystem::path& file, bool reportErrors);
    bool start(StartTarget target, bool waitUntilClosed);

    MainWindow& window_;
    ProcessLauncher launcher_;
    ExtensionLibrary extensions_;
    QPointer<ExtensionLibraryWindow> extensionsWindow_;
};

}  // namespace qm
