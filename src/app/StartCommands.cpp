/*
 * Builds the start command list from the arguments and start.txt, judges how much of the desktop
 * the list needs, finds the file to open at first activation, and runs the list through a
 * CommandInterpreter. Commands travel as UTF-8; start.txt lines are converted from Ansi one by
 * one. Failures are shown through one prompt for commands after which the run goes on and another
 * for the command that ends the program.
 */
#include "app/StartCommands.h"

#include <algorithm>
#include <iostream>

#include "app/CommandInterpreter.h"
#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

// The reason goes to standard error as well: a script that runs the
// program sees why its file was left alone.
void reportProblem(const CommandInterpreter& interpreter) {
    if (!interpreter.lastProblem().empty()) std::cerr << "quillmere: " << interpreter.lastProblem() << '\n';
}

void reportError(UserPrompt& prompt, int result) {
    prompt.message(ansiLiteral("错误代码:") + std::to_string(result), ansiLiteral("命令行执行错误"),
                   MessageIcon::Critical);
}

}  // namespace

std::vector<std::string> startFileCommands(std::string_view ansiText) {
    std::vector<std::string> commands;
    // Each CR LF-separated line becomes one command, converted on its own.
    for (const std::string& line : ansi::splitBytes(ansiText, "\r\n")) commands.push_back(ansiToUtf8(line));
    return commands;
}

std::vector<std::string> startCommands(const std::vector<std::string>& argumentsUtf8) {
    std::vector<std::string> commands = argumentsUtf8;
    std::string text;
    // A missing or unreadable start.txt leaves the arguments alone.
    if (readFile(DataRoot::userPath("start.txt"), text)) {
        std::vector<std::string> lines = startFileCommands(text);
        commands.insert(commands.end(), lines.begin(), lines.end());
    }
    return commands;
}

DisplayNeed displayNeededFor(const std::vector<std::string>& commandsUtf8) {
    DisplayNeed need = DisplayNeed::None;
    for (const std::string& text : commandsUtf8) {
        const ParsedCommand command = parseCommand(text);
        // DisplayNeed is compared by order, so max keeps the largest need seen so far.
        need = std::max(need, displayNeed(command));
        // Commands after the one that ends the program never run, so they cannot raise the need.
        if (endsProgram(command)) return need;
    }
    // Nothing ended the program, so the main window will be shown whatever the commands themselves
    // needed.
    return DisplayNeed::Windows;
}

std::optional<std::filesystem::path> firstActivationFile(const std::vector<std::string>& argumentsUtf8) {
    // An empty first argument names no file.
    if (argumentsUtf8.empty() || argumentsUtf8.front().empty()) return std::nullopt;
    std::filesystem::path file(argumentsUtf8.front());
    if (!file.is_absolute()) {
        // A relative name is a file unless it reads as a command ("copy:a.txt",
        // "exit"); it is taken from the folder the program was started in,
        // as the verbs take theirs.
        if (parseCommand(argumentsUtf8.front()).kind != ParsedCommand::Kind::NotCommand) return std::nullopt;
        std::error_code ec;
        // Resolved against the current working folder; an error there gives no file.
        file = std::filesystem::absolute(file, ec);
        if (ec) return std::nullopt;
    }
    // lexically_normal drops "." and ".." parts without touching the disk.
    return file.lexically_normal();
}

StartRun runStartCommands(const std::vector<std::string>& commandsUtf8, CommandInterpreter& interpreter,
                          UserPrompt& messages, UserPrompt& endMessages) {
    StartRun run;
    for (const std::string& command : commandsUtf8) {
        const int result = interpreter.executeUtf8(command);
        // Results 0 and 1 are success; 2 and above are failures.
        const bool failed = result >= 2;
        // Checked before the ordinary report so that the ending command's failure goes to
        // endMessages rather than to `messages`.
        if (interpreter.endRequested()) {
            run.ended = true;
            // A failed ending command gives exit code 1, a successful one 0.
            run.exitCode = failed ? 1 : 0;
            if (failed && !interpreter.quiet()) {
                reportProblem(interpreter);
                reportError(endMessages, result);
            }
            return run;
        }
        if (failed && !interpreter.quiet()) {
            reportProblem(interpreter);
            reportError(messages, result);
        }
    }
    return run;
}

}  // namespace qm
