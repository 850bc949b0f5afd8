#pragma once
// Runs one command text of the form verb, ":", argument, optionally ending
// in "/end" (see CommandText.h for the parsing rules) and keeps the quiet
// flag. Most verbs work on a file without any window; the clipboard and the
// windows are reached through CommandHost.
//
// Ending the program is a request, not an exit: a command that ends it
// sets endRequested() and returns, and the start-up loop stops there.

#include <filesystem>
#include <string>
#include <string_view>

#include "app/CommandText.h"

namespace qm {

class CommandHost;
class HabitStore;
class SettingsStore;

class CommandInterpreter {
public:
    // Result codes of execute().
    static constexpr int kNothingDone = 0;
    static constexpr int kDone = 1;
    static constexpr int kOpenFailed = 101;
    static constexpr int kWriteFailed = 404;

    // The settings give the conversions' code page and policy at each
    // command, the habits ("按内容识别编码") the detection rule; all must
    // outlive the interpreter. No habits: HabitStore::global().
    CommandInterpreter(const SettingsStore& settings, CommandHost& host, const HabitStore* habits = nullptr);

    // A command as program text (a line of start.txt).
    int execute(std::string_view commandAnsi);
    // A command as UTF-8 (a command-line argument).
    int executeUtf8(std::string_view command);

    // While on, commands report no errors and opening a missing file is
    // not complained about.
    bool quiet() const { return quiet_; }
    // A command asked the program to end (an exit word, or "/end").
    bool endRequested() const { return endRequested_; }
    // Why the last command failed, in UTF-8 (empty when it did not, or
    // when the reason is only the result code).
    const std::string& lastProblem() const { return problem_; }

    // A file argument as a path: one pair of surrounding quotes removed, relative paths taken from
    // the caller's working directory (the shell the command was typed in).
    static std::filesystem::path filePath(std::string_view argumentUtf8);

private:
    int run(const ParsedCommand& command);
    int runFileVerb(const ParsedCommand& command);
    int start(std::string_view target, bool exitAfter);

    const SettingsStore& settings_;
    CommandHost& host_;
    const HabitStore* habits_;
    std::string problem_;
    bool quiet_ = false;
    bool endRequested_ = false;
};

}  // namespace qm
