#pragma once
// How an external plug-in's record becomes a program start. The record's
// path is program text; "%" at its start stands for the run directory, and
// a file name ending in "#" before its extension ("nanme#.bat") asks for a
// start without a visible window. On Linux the path may name a program, a
// shell script or a desktop entry; a file that may not be executed is
// opened with the program associated with its type, a folder in the file manager.

#include <filesystem>
#include <string>
#include <string_view>

#include "extensions/PluginRegistry.h"
#include "extensions/ProgramLauncher.h"

namespace qm {

struct LaunchPlan {
    enum class Kind {
        Nothing,  // a desktop entry that cannot be started
        Start,    // command
        Open,     // location: a folder in the file manager, a file with its associated program
    };
    Kind kind = Kind::Nothing;
    LaunchCommand command;
    std::filesystem::path location;
    bool operator==(const LaunchPlan&) const = default;
};

// The stored path as a native path: a leading "%" becomes the run
// directory (the stored rest may use either slash); the rest is converted
// from program text to the file system's UTF-8.
std::filesystem::path pluginTarget(std::string_view ansiPath, const std::filesystem::path& runDirectory);

// True when the file name, without its extension, ends in "#".
bool startsHidden(std::string_view ansiPath);

// What starting this file means (the file is looked at on disk).
LaunchPlan planProgramStart(const std::filesystem::path& target, bool hidden);

// The whole rule for a record: the folder flag opens the path as stored in
// the file manager; otherwise "%" and "#" apply and planProgramStart decides.
LaunchPlan planPluginLaunch(const ExternalPlugin& plugin, const std::filesystem::path& runDirectory);

// Carries the plan out; false when nothing was started or opened.
bool carryOut(const LaunchPlan& plan, ProgramLauncher& launcher);

// A path chosen in a file dialog as it is stored: a path inside the run
// directory (letter case ignored) starts with "%" in place of the run directory.
std::string storedPluginPath(const std::filesystem::path& chosen, const std::filesystem::path& runDirectory);

}  // namespace qm
