#pragma once
// Runs an outside program from an argument vector (no shell), waits for it
// and kills it when it outlives its time limit. Blocking: the Markdown pane
// calls it from a worker thread.

#include <chrono>
#include <string>
#include <vector>

namespace qm {

enum class ProgramOutcome {
    Finished,    // ended by itself; see exitCode
    TimedOut,    // killed after the limit
    NotStarted,  // missing, not executable, or the spawn failed
};

struct ProgramResult {
    ProgramOutcome outcome = ProgramOutcome::NotStarted;
    int exitCode = -1;  // -1 unless Finished with an exit status
    bool succeeded() const { return outcome == ProgramOutcome::Finished && exitCode == 0; }
};

// argv[0] is the program's full path. Its standard streams go to the null
// device; it gets its own process group, so a converter that started
// children of its own is killed with them.
ProgramResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace qm
