#pragma once
// The command part of start-up: the list of start commands (the
// command-line arguments, then the lines of UserData/start.txt), what
// running them needs from the desktop, and the loop that runs them and
// reports their errors.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandText.h"

namespace qm {

class CommandInterpreter;
class UserPrompt;

// The lines of a start.txt text (Ansi, CR LF) as UTF-8 commands, in order.
std::vector<std::string> startFileCommands(std::string_view ansiText);

// The arguments (UTF-8, without the program's own path) followed by the
// lines of UserData/start.txt when it exists.
std::vector<std::string> startCommands(const std::vector<std::string>& argumentsUtf8);

// What running the commands in order needs up to the first one that ends
// the program. Windows when none ends it: the main window is then shown.
DisplayNeed displayNeededFor(const std::vector<std::string>& commandsUtf8);

// The file the first argument names, opened at the window's first
// activation: an absolute path (the stand-in for a drive-letter path), or
// a relative one that is no command, from the current working folder.
std::optional<std::filesystem::path> firstActivationFile(const std::vector<std::string>& argumentsUtf8);

struct StartRun {
    bool ended = false;  // a command ended the program
    int exitCode = 0;    // 1 when the command that ended it failed
};

// Runs every command in order through the interpreter. A result of 2 or
// more shows "错误代码:" and the number, titled "命令行执行错误", through
// `messages` unless the interpreter is quiet, and the next command still
// runs. A command that ends the program stops the run; its own failure is
// told through `endMessages` (never a window: the program is ending)
// unless quiet, and gives exit code 1.
StartRun runStartCommands(const std::vector<std::string>& commandsUtf8, CommandInterpreter& interpreter,
                          UserPrompt& messages, UserPrompt& endMessages);

}  // namespace qm
