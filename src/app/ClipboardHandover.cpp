/*
 * Passes text to a background copy of the running executable, which then holds the clipboard.
 * handOverClipboard writes the text into the child's standard input and closes it. It then waits
 * for the first line of the child's standard output. serveClipboard is the child's side: it reads
 * up to end of input, takes the clipboard, answers "ok" or "no", drops its standard streams and
 * runs the Qt loop until it loses the clipboard. The parent must close its write end before
 * waiting, because the child answers only after reading to end of input.
 */
#include "app/ClipboardHandover.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cerrno>
#include <string>

extern char** environ;

namespace qm {
namespace {

// Bounds each poll for the child's answer, in milliseconds.
constexpr int kAnswerTimeoutMs = 10000;

// Loops over partial writes and retries interrupted ones. A write of 0 bytes, or an error, gives
// false.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads until end of input. An error also ends the loop, returning what was read so far.
std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// The first line the background copy writes, waiting at most the timeout.
std::string readAnswer(int fd) {
    std::string answer;
    // Stops at a newline, a timeout, end of input or an error. A partial answer then does not
    // equal "ok\n". Each poll waits up to the full timeout again.
    while (answer.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, kAnswerTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[64];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    return answer;
}

std::string executablePath() {
    char buffer[4096];
    // readlink does not add a terminator, so its length n builds the string. The fallback is used
    // only as argv[0].
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("quillmere");
}

void toNullDevice(int fd) {
    // dup2 clears close-on-exec on the target, so the close-on-exec flag of the opened file does
    // not carry over to fd.
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    ::dup2(null, fd);
    ::close(null);
}

}  // namespace

bool handOverClipboard(std::string_view utf8) {
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these ends out of other children. The dup2 actions give this child its
    // own copies without the flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing of ours (the display connection above all) goes with it.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // An empty mask, and default handling for these four signals, keep blocked or ignored signals
    // from the caller out of the server.
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t usual;
    sigemptyset(&usual);
    for (int signal : {SIGHUP, SIGINT, SIGPIPE, SIGTERM}) sigaddset(&usual, signal);
    posix_spawnattr_setsigdefault(&attributes, &usual);
    // A session of its own: the caller's terminal and process group
    // (a shell waiting for its job, a test runner) are not held.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string program = executablePath();
    const std::string argument(kClipboardServerArgument);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    // Spawning /proc/self/exe runs the very binary that is running now.
    const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(toChild[0]);
    ::close(fromChild[1]);

    bool held = false;
    if (spawned == 0) {
        // A copy that dies early must not take this process with it.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous {};
        ::sigaction(SIGPIPE, &ignore, &previous);
        const bool sent = writeAll(toChild[1], utf8);
        ::close(toChild[1]);
        held = sent && readAnswer(fromChild[0]) == "ok\n";
        ::sigaction(SIGPIPE, &previous, nullptr);
    } else {
        ::close(toChild[1]);
    }
    ::close(fromChild[0]);
    return held;
}

int serveClipboard(int argc, char** argv) {
    // Standard input is read whole before the Qt application exists, since the text is needed
    // before the clipboard is taken.
    const std::string text = readAll(STDIN_FILENO);
    QGuiApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // If another program's owner did not let go, the child answers "no" and exits with 1.
    if (!clipboard->ownsClipboard()) {
        writeAll(STDOUT_FILENO, "no\n");
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        // Only a change of the Clipboard mode ends the server; selection changes are ignored.
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::quit();
    });
    writeAll(STDOUT_FILENO, "ok\n");
    // The pipe ends are released after the answer, so the server holds nothing of the caller's.
    toNullDevice(STDIN_FILENO);
    toNullDevice(STDOUT_FILENO);
    return app.exec();
}

}  // namespace qm
