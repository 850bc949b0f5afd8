#pragma once
// The port through which the extension library starts outside programs and
// opens files and folders. The windowed program answers with
// ProcessLauncher (src/platform); tests record the calls or start real
// processes. Programs are always given as an argument vector, never as a
// shell command line.

#include <filesystem>
#include <string>
#include <vector>

namespace qm {

struct LaunchCommand {
    std::vector<std::string> arguments;  // the program first; native (UTF-8) strings
    std::filesystem::path workingDirectory;
    // No window of its own: the program's standard streams go nowhere and
    // no terminal is opened for it.
    bool hidden = false;
    // A text-mode program (a script) shown in a terminal window, as a
    // batch file gets a console window; started plainly when the desktop has no terminal.
    bool inTerminal = false;
    bool operator==(const LaunchCommand&) const = default;
};

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts the program without waiting for it; false when it could not be started.
    virtual bool start(const LaunchCommand& command) = 0;
    // Shows a folder in the file manager, or opens a file with the program
    // associated with its type.
    virtual bool open(const std::filesystem::path& location) = 0;
};

}  // namespace qm
