#pragma once
// "电脑信息获取": the text of system information commands. On this system
// the commands are uname -a, the os-release file, lscpu, free -h and df -h
// for "系统信息", and ps aux for "进程信息"; each runs from an argument vector
// with a time limit and its output is read from the pipe, so nothing is
// written to a fixed temporary file that another user could plant or read.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/CommandOutput.h"

namespace qm {

class ClipboardPort;

class ComputerInfo {
public:
    using Command = std::vector<std::string>;
    using Runner = std::function<CommandOutput(const Command& argv, std::chrono::milliseconds limit)>;

    static constexpr std::chrono::milliseconds kLimit{10000};

    // "系统信息" and "进程信息".
    static const std::vector<Command>& systemCommands();
    static const std::vector<Command>& processCommands();

    // The box's new text (UTF-8): each command's result followed by a line
    // break. A command that cannot start or that is cut off by the limit
    // says so in place of (or after) its output.
    static std::string collect(const std::vector<Command>& commands, const Runner& run);

    // "复制": puts the text on the clipboard unless it is empty; false then.
    static bool copy(std::string_view utf8, ClipboardPort& clipboard);
};

}  // namespace qm
