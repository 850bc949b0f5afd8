/*
 * Spawns the program into a process group of its own, with its output and error going to one pipe.
 * It reads the pipe until the pipe closes or the limit passes, then reaps the child, killing the
 * whole group if the deadline is reached.
 */
#include "tools/CommandOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace qm {
namespace {

using Clock = std::chrono::steady_clock;

void killGroup(pid_t pid) {
    // The negative pid signals the group that the child leads (set up by POSIX_SPAWN_SETPGROUP
    // with group 0), which reaches the programs it started too; the child itself is signalled as
    // well.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

CommandOutput runForOutput(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                           std::size_t maxBytes) {
    CommandOutput result;
    if (argv.empty() || argv[0].empty()) return result;
    int fds[2];
    // O_CLOEXEC keeps both ends out of the child, except where dup2 copies the write end onto
    // descriptors 1 and 2.
    if (pipe2(fds, O_CLOEXEC) != 0) return result;

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write end is closed before reading; otherwise the pipe would never report end
    // of file.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return result;
    }
    result.started = true;

    // Read until the pipe closes (every writer, grandchildren too, is gone)
    // or the limit passes.
    const Clock::time_point deadline = Clock::now() + limit;
    char buffer[16384];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;  // the deadline check above ends the loop
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Reading continues past the cap so the child never blocks on a full pipe, and the extra
        // bytes are dropped. For example, with a cap of 10, 8 bytes held and 5 read, room is 2, so
        // 2 are kept and truncated is set.
        const std::size_t room = maxBytes - std::min(maxBytes, result.output.size());
        if (static_cast<std::size_t>(n) > room) result.truncated = true;
        result.output.append(buffer, std::min(static_cast<std::size_t>(n), room));
    }
    close(fds[0]);
    if (result.timedOut) {
        killGroup(pid);
        waitFor(pid);
        return result;
    }
    // The pipe closed; the program may still be ending. Give it what is left
    // of the limit, then kill it.
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A program ended by a signal leaves exitCode at -1.
            if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
            break;
        }
        if (done < 0 && errno != EINTR) break;
        if (Clock::now() >= deadline) {
            result.timedOut = true;
            killGroup(pid);
            waitFor(pid);
            break;
        }
        // Polls every 2 ms without blocking, so the deadline can still be enforced.
        usleep(2000);
    }
    return result;
}

}  // namespace qm
