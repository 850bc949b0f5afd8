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
class SettingsStore;

class CommandInterpreter {
public:
    // Result codes of execute().
    static constexpr int kNothingDone = 0;
    static constexpr int kDone = 1;
    static constexpr int kOpenFailed = 101;
    static constexpr int kWriteFailed = 404;

    // The settings give the conversions' code page and policy at each
    // command; both must outlive the interpreter.
    CommandInterpreter(const SettingsStore& settings, CommandHost& host);

    // A command as program text (a line of start.txt).
    int execute(std::string_view commandAnsi);
    // A command as UTF-8 (a command-line argument).
    int executeUtf8(std::string_view command);

    // While on, commands report no errors and opening a missing file is
    // not complained about.
    bool quiet() const { return quiet_; }
    // A command asked the program to end (an exit word, or "/end").
    bool endRequested() const { return endRequested_; }

    // A file argument as a path: quotes removed, relative paths taken from
    // the caller's working directory (the shell the command was typed in).
    static std::filesystem::path filePath(std::string_view argumentUtf8);

private:
    int run(const ParsedCommand& command);
    int runFileVerb(const ParsedCommand& command);
    int start(std::string_view target, bool exitAfter);

    const SettingsStore& settings_;
    CommandHost& host_;
    bool quiet_ = false;
    bool endRequested_ = false;
};

}  // namespace qm
