#pragma once
// Starting outside programs and opening files and folders on the desktop:
// programs from an argument vector with QProcess::startDetached (never a
// shell command line), files and folders with the desktop's associated
// program (QDesktopServices, xdg-open).

#include <QStringList>

#include "extensions/ProgramLauncher.h"

namespace qm {

class ProcessLauncher : public ProgramLauncher {
public:
    // Without waiting. A hidden program's standard streams go to the null
    // device; a program shown in a terminal is handed to the first terminal
    // emulator found (started plainly when there is none). Without a
    // working directory the program starts in the user's home folder.
    bool start(const LaunchCommand& command) override;
    bool open(const std::filesystem::path& location) override;

    // The arguments that put a program into a terminal window, e.g.
    // {"/usr/bin/x-terminal-emulator", "-e"}; empty when none is installed.
    static QStringList terminalPrefix();
};

}  // namespace qm
