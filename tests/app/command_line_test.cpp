// The built program run as a command: against the real X clipboard (under
// xvfb-run) with xclip as the outside reader and writer, text copied by
// "copy:…/end" can still be pasted after the command has returned, and
// "past"/"parw" read what another program put there; a file verb with
// "/end" runs on a machine without any display; "open" with "/end" loads
// the document and ends without showing anything.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CommandFiles.h"
#include "base/FileIO.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kText = "简体中文\r\n第二行：Hello\r\n";

using qm::test::contentOf;

// The environment of the test with some names removed and others set.
std::vector<std::string> environment(const std::vector<std::string>& removed, const std::vector<std::string>& added) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool drop = false;
        for (const std::string& name : removed) drop = drop || entry.starts_with(name + "=");
        if (!drop) env.push_back(entry);
    }
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

struct Spawned {
    pid_t pid = -1;
    int output = -1;  // read end of its standard output, or -1
};

// Starts a program from an argument vector (searched in PATH), its input
// from `input` (closed after), its output to a pipe when wanted (else to
// the null device, with its errors).
Spawned spawn(std::vector<std::string> argv, std::vector<std::string> env, std::string_view input, bool captureOutput) {
    int in[2];
    int out[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0) return {};
    if (captureOutput && ::pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (captureOutput)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    std::vector<char*> args = pointers(argv);
    std::vector<char*> envp = pointers(env);
    Spawned result;
    const int rc = ::posix_spawnp(&result.pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (captureOutput) ::close(out[1]);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        result.pid = -1;
    }
    signal(SIGPIPE, SIG_IGN);
    if (rc == 0 && !input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    result.output = captureOutput ? out[0] : -1;
    return result;
}

// Waits for the program's end (at most 20 s, then it is killed); -1 when it
// did not end by itself.
int waitFor(pid_t pid) {
    if (pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Finished {
    int status = -1;
    std::string output;
};

Finished runToEnd(std::vector<std::string> argv, std::vector<std::string> env, std::string_view input = {}) {
    Spawned process = spawn(std::move(argv), std::move(env), input, true);
    Finished finished;
    if (process.output >= 0) {
        char buffer[4096];
        for (;;) {
            pollfd p{process.output, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) break;
            ssize_t n = ::read(process.output, buffer, sizeof buffer);
            if (n <= 0) break;
            finished.output.append(buffer, static_cast<size_t>(n));
        }
        ::close(process.output);
    }
    finished.status = waitFor(process.pid);
    return finished;
}

// Background copies of the program now serving the clipboard.
int clipboardServers() {
    const std::string program = fs::canonical(QM_QUILLMERE_EXE).string();
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string cmdline = contentOf(entry.path() / "cmdline");
        if (cmdline == program + '\0' + "--clipboard-server" + '\0') ++count;
    }
    return count;
}

bool becomes(int servers) {
    for (int i = 0; i < 500; ++i) {
        if (clipboardServers() == servers) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class CommandLineTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (pid_t pid : xclipWriters) {
            ::kill(pid, SIGTERM);
            waitFor(pid);
        }
    }
    std::vector<std::string> env() {
        // The tests run with the offscreen platform; the program must reach the X server.
        return environment({"QT_QPA_PLATFORM", "QUILLMERE_HOME"}, {"QUILLMERE_HOME=" + dir.path().string()});
    }
    int quillmere(const std::string& command) { return runToEnd({QM_QUILLMERE_EXE, command}, env()).status; }
    std::string xclipOut() {
        return runToEnd({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"}, env()).output;
    }
    // xclip owns the clipboard in the foreground until killed or replaced.
    // On a loaded machine a writer now and then never gets to own it (the
    // clipboard stays empty), so a writer that has not taken it over in a
    // few seconds is replaced by a new one.
    void xclipIn(std::string_view text) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Spawned writer =
                spawn({"xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"}, env(), text, false);
            xclipWriters.push_back(writer.pid);
            for (int i = 0; i < 300; ++i) {
                if (xclipOut() == text) return;
                std::this_thread::sleep_for(10ms);
            }
        }
        ASSERT_EQ(xclipOut(), text);
    }
    fs::path fixture(const char* name) {
        fs::path target = dir / name;
        fs::copy_file(fs::path(QM_TEST_DATA_DIR) / "commands" / name, target);
        return target;
    }

    qm::test::TempDir dir;
    std::vector<pid_t> xclipWriters;
};

TEST_F(CommandLineTest, CopyWithEndCanBePastedAfterTheCommandReturned) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    EXPECT_EQ(quillmere("copy:" + fixture("gbk.txt").string() + "/end"), 0);
    EXPECT_EQ(xclipOut(), kText);
    EXPECT_TRUE(becomes(1));

    // A second copy takes the clipboard over: the first server goes.
    fs::path second = dir / "second.txt";
    ASSERT_TRUE(qm::writeFileAtomic(second, std::string("\xFE\xFF\x4E\x8C\x00\x0D\x00\x0A", 8)).ok);  // 二 CR LF
    EXPECT_EQ(quillmere("COPY:" + second.string() + "/end"), 0);
    EXPECT_EQ(xclipOut(), "二\r\n");
    EXPECT_TRUE(becomes(1));

    // Another program takes it: no server stays behind.
    xclipIn("outside");
    EXPECT_TRUE(becomes(0));
}

TEST_F(CommandLineTest, CopyAppendsToWhatAnotherProgramHolds) {
    xclipIn("前文：");
    EXPECT_EQ(quillmere("copp:" + fixture("utf16le.txt").string() + "/end"), 0);
    EXPECT_EQ(xclipOut(), "前文：" + std::string(kText));
}

TEST_F(CommandLineTest, PasteVerbsReadWhatAnotherProgramCopied) {
    xclipIn("剪贴板\r\n第二");
    const fs::path utf8 = fixture("utf8.txt");
    EXPECT_EQ(quillmere("past:" + utf8.string() + "/end"), 0);
    EXPECT_EQ(contentOf(utf8), "\xEF\xBB\xBF剪贴板\r\n第二");

    const fs::path gbk = fixture("gbk.txt");
    EXPECT_EQ(quillmere("parw:" + gbk.string() + "/end"), 0);
    EXPECT_EQ(contentOf(gbk),
              "\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4\xBC\xF4\xCC\xF9\xB0\xE5\r\n"
              "\xB5\xDA\xB6\xFE\xD0\xD0\xA3\xBAHello\xB5\xDA\xB6\xFE");

    const fs::path le = fixture("utf16le.txt");
    EXPECT_EQ(quillmere("paed:" + le.string() + "/end"), 0);
    const std::string tail("\x6A\x52\x34\x8D\x7F\x67\x0D\x00\x0A\x00\x2C\x7B\x8C\x4E", 14);
    EXPECT_TRUE(contentOf(le).ends_with(tail));
}

TEST_F(CommandLineTest, FileVerbsWithEndNeedNoDisplay) {
    const auto noDisplay =
        environment({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUILLMERE_HOME", "XAUTHORITY"},
                    {"QUILLMERE_HOME=" + dir.path().string()});
    const fs::path gbk = fixture("gbk.txt");
    EXPECT_EQ(runToEnd({QM_QUILLMERE_EXE, "code:1." + gbk.string() + "/end"}, noDisplay).status, 0);
    EXPECT_EQ(contentOf(gbk), "\xEF\xBB\xBF" + std::string(kText));

    // Several commands, the last one ending the run.
    EXPECT_EQ(
        runToEnd({QM_QUILLMERE_EXE, "ne", "bmu8:" + gbk.string(), "dbom:" + gbk.string() + "/end"}, noDisplay).status,
        0);
    EXPECT_EQ(contentOf(gbk), "\xEF\xBB\xBF" + std::string(kText));

    // A failed write is no success: exit status 1.
    EXPECT_EQ(runToEnd({QM_QUILLMERE_EXE, "code:1." + (dir / "no" / "x.txt").string() + "/end"}, noDisplay).status, 1);
    // A clipboard verb without a display says so instead of crashing.
    EXPECT_EQ(runToEnd({QM_QUILLMERE_EXE, "copy:" + gbk.string() + "/end"}, noDisplay).status, 1);
}

TEST_F(CommandLineTest, ProtectedQuotedAndSpecialFilesWithoutADisplay) {
    const auto noDisplay =
        environment({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUILLMERE_HOME", "XAUTHORITY"},
                    {"QUILLMERE_HOME=" + dir.path().string()});
    // Standard error joined to the output; the command words are arguments, not shell text.
    const auto run = [&](const std::string& command) {
        return runToEnd({"sh", "-c", "exec \"$0\" \"$@\" 2>&1", QM_QUILLMERE_EXE, command}, noDisplay);
    };

    // A read-only file is never replaced: 404, a reason, exit status 1.
    const fs::path locked = fixture("gbk.txt");
    ::chmod(locked.c_str(), 0444);
    const std::string before = contentOf(locked);
    Finished r = run("code:1." + locked.string() + "/end");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(contentOf(locked), before);
    EXPECT_NE(r.output.find("只读"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("404"), std::string::npos) << r.output;

    // One pair of surrounding quotes goes; the quote inside the name stays.
    const fs::path quoted = dir / "a\"b.txt";
    const fs::path unquoted = dir / "ab.txt";
    fs::copy_file(locked, quoted);
    fs::copy_file(locked, unquoted);
    ::chmod(quoted.c_str(), 0644);
    EXPECT_EQ(run("code:1.\"" + quoted.string() + "\"/end").status, 0);
    EXPECT_EQ(contentOf(quoted), "\xEF\xBB\xBF" + std::string(kText));
    EXPECT_EQ(contentOf(unquoted), before);

    // A FIFO nobody writes to and an endless device: refused at once, named.
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& special : {fifo, fs::path("/dev/zero")}) {
        const auto start = std::chrono::steady_clock::now();
        r = run("code:1." + special.string() + "/end");
        EXPECT_EQ(r.status, 1) << special;  // -1 would mean it had to be killed
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << special;
        EXPECT_NE(r.output.find("不是普通文件"), std::string::npos) << r.output;
    }
    EXPECT_TRUE(fs::exists(fifo));

    // The everyday Linux file: UTF-8 without a mark converts as UTF-8.
    const fs::path linux = dir / "linux.txt";
    const std::string utf8 = "这是一个普通的UTF-8文件，没有BOM。\n第二行\n";
    ASSERT_TRUE(qm::writeFileAtomic(linux, utf8).ok);
    EXPECT_EQ(run("code:2." + linux.string() + "/end").status, 0);
    EXPECT_EQ(contentOf(linux), qm::test::encoded(utf8, qm::TextEncoding::Utf16Le));
}

// A file larger than memory (a 10 TiB sparse file): the whole-file verbs
// refuse it with 404 and exit status 1, and the window does not open it,
// where each used to abort in std::bad_alloc (exit status 134).
TEST_F(CommandLineTest, FilesLargerThanMemoryAreRefusedNotAborted) {
    const auto noDisplay =
        environment({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUILLMERE_HOME", "XAUTHORITY"},
                    {"QUILLMERE_HOME=" + dir.path().string()});
    const fs::path huge = dir / "huge.txt";
    ASSERT_TRUE(qm::writeFileAtomic(huge, "a").ok);
    if (::truncate(huge.c_str(), off_t{10} << 40) != 0) GTEST_SKIP() << "no 10 TiB sparse file here";
    for (const char* verb : {"dbom", "bmu8", "tosi", "empt"}) {
        SCOPED_TRACE(verb);
        const Finished r = runToEnd(
            {"sh", "-c", "exec \"$0\" \"$@\" 2>&1", QM_QUILLMERE_EXE, std::string(verb) + ":" + huge.string() + "/end"},
            noDisplay);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("404"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("太大"), std::string::npos) << r.output;
        EXPECT_EQ(fs::file_size(huge), std::uintmax_t{10} << 40);
    }
    EXPECT_EQ(quillmere("neopen:" + huge.string() + "/end"), 1);
}

TEST_F(CommandLineTest, OpenWithEndLoadsTheDocumentAndEnds) {
    EXPECT_EQ(quillmere("open:" + fixture("gbk.txt").string() + "/end"), 0);
    // Quiet: the missing file is not complained about (no window waits), and the failure shows in the status.
    EXPECT_EQ(quillmere("neopen:" + (dir / "missing.txt").string() + "/end"), 1);
}

}  // namespace
