/*
 * Turns a LaunchCommand into one detached QProcess, and a path into a desktop open request. start
 * puts the optional terminal words from terminalPrefix before the command's own arguments, takes
 * the first word as the program and passes the rest as its arguments. open turns a local path into
 * a file URL.
 */
#include "platform/ProcessLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace qm {

QStringList ProcessLauncher::terminalPrefix() {
    // Each terminal's way of taking a program and its arguments as separate words.
    static const std::pair<const char*, const char*> terminals[] = {
        {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"}, {"konsole", "-e"}, {"xfce4-terminal", "-x"},
        {"mate-terminal", "-x"},       {"lxterminal", "-e"},     {"xterm", "-e"},
    };
    for (const auto& [name, option] : terminals) {
        QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        // The list order is the order of preference: the first name found on PATH wins.
        if (!program.isEmpty()) return {program, QString::fromLatin1(option)};
    }
    return {};
}

bool ProcessLauncher::start(const LaunchCommand& command) {
    // Without a program name nothing is started and false is returned.
    if (command.arguments.empty() || command.arguments.front().empty()) return false;
    QStringList words;
    // A hidden command never gets a terminal, even when inTerminal is set.
    if (command.inTerminal && !command.hidden) words = terminalPrefix();
    for (const std::string& argument : command.arguments) words << QString::fromStdString(argument);

    QProcess process;
    // With a terminal, the program is the terminal, e.g. /usr/bin/xterm with arguments -e, then
    // the command's words.
    process.setProgram(words.takeFirst());
    process.setArguments(words);
    process.setWorkingDirectory(command.workingDirectory.empty()
                                    ? QDir::homePath()
                                    : QString::fromStdString(command.workingDirectory.string()));
    if (command.hidden) {
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // Returns only whether the start succeeded, not how the program ends.
    return process.startDetached();
}

bool ProcessLauncher::open(const std::filesystem::path& location) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(location.string())));
}

}  // namespace qm
