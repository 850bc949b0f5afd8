/*
 * Starts a program with posix_spawn, its standard streams opened on /dev/null, in a new process
 * group, then polls waitpid with growing sleeps until the child exits or the deadline passes. On
 * timeout the group and the child are sent SIGKILL and the child is reaped, so no zombie is left.
 * The result stays NotStarted unless the spawn succeeds and the wait ends in Finished or TimedOut.
 */
#include "preview/ConverterProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace qm {

ProgramResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    ProgramResult result;
    if (argv.empty()) return result;
    std::vector<char*> args;
    // The pointers stay valid while `argv` lives, and the trailing null ends the list as
    // posix_spawn requires.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group id of 0 makes the child's own pid the group id, which is what lets kill(-pid) below
    // reach the child's own children.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = -1;
    // posix_spawn, not posix_spawnp: no PATH search, so argv[0] must be a full path; failure comes
    // back as the return value, not errno.
    const int spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return result;

    // Short polls: the converter usually ends within milliseconds, and a
    // child exit cannot be waited for with a timeout portably.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The sleep doubles, capped at 10 ms: 200, 400, 800, 1600, 3200, 6400 µs, then 10 ms from then
    // on.
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A program that exec could not start ends with 127 from the child.
            result.outcome = ProgramOutcome::Finished;
            // A child ended by a signal counts as Finished with exitCode -1, so succeeded() is
            // false.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        // A zero return means the child still runs; a waitpid error other than EINTR leaves the
        // result NotStarted.
        if (done < 0 && errno != EINTR) return result;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child and is retried only when a signal
            // interrupts it.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            result.outcome = ProgramOutcome::TimedOut;
            return result;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
}

}  // namespace qm
