#pragma once
// The window verbs of the commands ("open", "what", "start", "id") bound to
// the main window and its extension library.

#include <QPointer>

#include "app/QtCommandHost.h"

namespace qm {

class MainWindow;

class WindowCommands {
public:
    // The window must outlive this object.
    explicit WindowCommands(MainWindow& window) : window_(window) {}

    CommandWindows bindings();

private:
    bool openDocument(const std::filesystem::path& file, bool reportErrors);
    bool start(StartTarget target, bool waitUntilClosed);

    MainWindow& window_;
};

}  // namespace qm
