/*
 * Builds the information box's text by running each command through the given Runner, and puts
 * text on the clipboard.
 */
#include "tools/ComputerInfo.h"

#include "editor/ClipboardPort.h"

namespace qm {

const std::vector<ComputerInfo::Command>& ComputerInfo::systemCommands() {
    static const std::vector<Command> commands{
        {"uname", "-a"}, {"cat", "/etc/os-release"}, {"lscpu"}, {"free", "-h"}, {"df", "-h"},
    };
    return commands;
}

const std::vector<ComputerInfo::Command>& ComputerInfo::processCommands() {
    static const std::vector<Command> commands{{"ps", "aux"}};
    return commands;
}

std::string ComputerInfo::collect(const std::vector<Command>& commands, const Runner& run) {
    std::string text;
    for (const Command& command : commands) {
        const CommandOutput out = run(command, kLimit);
        // A command that did not start adds only its note, without the blank line that follows the
        // other commands.
        if (!out.started) {
            text += "[" + command.front() + "] 无法运行\n";
            continue;
        }
        text += out.output;
        // Output without a final newline gets one, so the notes and the blank separator line each
        // start on a line of their own.
        if (!out.output.empty() && out.output.back() != '\n') text += '\n';
        if (out.truncated) text += "[" + command.front() + "] 输出过长，其余部分已略去\n";
        if (out.timedOut) text += "[" + command.front() + "] 超时，已停止\n";
        text += '\n';
    }
    return text;
}

bool ComputerInfo::copy(std::string_view utf8, ClipboardPort& clipboard) {
    if (utf8.empty()) return false;
    clipboard.setText(utf8);
    return true;
}

}  // namespace qm
