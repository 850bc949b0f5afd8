#pragma once
// Runs a program from an argument vector (never a shell line) and collects
// what it writes to its standard output and error through a pipe, within a
// time limit: a program that outlives it is killed with its process group
// and what it wrote so far is kept. Blocking; windows call it from a worker.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace qm {

struct CommandOutput {
    bool started = false;    // false: not found or not executable
    bool timedOut = false;   // killed at the limit
    int exitCode = -1;       // the exit status when it ended by itself
    std::string output;      // standard output and error, interleaved as written
    bool truncated = false;  // more than the cap was written; the rest is dropped
};

// argv[0] is looked up in PATH. Standard input is the null device.
CommandOutput runForOutput(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                           std::size_t maxBytes = 8 << 20);

}  // namespace qm
