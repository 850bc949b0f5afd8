/*
 * Checks four small tools against recording fakes and real child processes: the automatic
 * scroller's slider-to-period mapping, how each of its modes moves a view, and how it starts,
 * retimes and stops its timer; the sticky note's page list; the computer-information panel's
 * clipboard copy and command collection; and runForOutput. Every fake writes what it was asked to
 * do into a list, so each test compares one recorded list with the expected one.
 * ComputerInfo::collect takes its runner as a parameter, so its tests start no process, while the
 * CommandOutput tests launch real programs.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "editor/ClipboardPort.h"
#include "tools/AutoScroll.h"
#include "tools/CommandOutput.h"
#include "tools/ComputerInfo.h"
#include "tools/StickyNote.h"

namespace qm {
namespace {

using namespace std::chrono_literals;

// ---- automatic scrolling

struct RecordingTimer : ScrollTimerPort {
    // Each period the scroller asks for is appended, so a test can read the whole sequence of
    // starts, retimes and stops in order.
    void setPeriod(int ms) override { periods.push_back(ms); }
    std::vector<int> periods;
};

// Reports a fixed first visible line and screen height, and records each movement as "scroll N" or
// "go LINE", so one string shows both which call a mode chose and its argument.
struct FakeSurface : ScrollSurface {
    std::int64_t first = 0;
    std::int64_t screen = 0;
    std::vector<std::string> calls;
    std::int64_t firstVisibleLine() const override { return first; }
    std::int64_t linesOnScreen() const override { return screen; }
    void scrollLines(std::int64_t n) override { calls.push_back("scroll " + std::to_string(n)); }
    void goToLine(std::int64_t line) override { calls.push_back("go " + std::to_string(line)); }
};

// The cases fit period = 15000 − 300 · (position − 1): position 17 gives 15000 − 4800 = 10200 ms.
// The label is that period in seconds with two decimals and the 秒 suffix.
TEST(AutoScrollTest, PeriodAndLabelFollowTheSlider) {
    const struct {
        int position;
        int ms;
        const char* label;
    } cases[] = {
        {50, 300, "0.30秒"}, {1, 15000, "15.00秒"}, {45, 1800, "1.80秒"}, {17, 10200, "10.20秒"}, {48, 900, "0.90秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoScroll::periodMs(c.position), c.ms) << c.position;
        EXPECT_EQ(AutoScroll::periodLabel(c.position), c.label) << c.position;
    }
}

// ByScrollBar passes the count straight to scrollLines. ByLine goes to first + screen + n, so 100
// + 40 + 1 = 141, and a negative result is held at 0. ByPage adds truncate(0.6 · screen · n)
// instead of n, so 0 + 33 + truncate(0.6 · 33 · 2) = 72.
TEST(AutoScrollTest, EachModeMovesTheViewItsWay) {
    const struct {
        int mode;
        int n;
        std::int64_t first, screen;
        const char* call;
    } cases[] = {
        {AutoScroll::ByScrollBar, 1, 100, 40, "scroll 1"},
        {AutoScroll::ByScrollBar, 3, 0, 40, "scroll 3"},
        {AutoScroll::ByLine, 1, 100, 40, "go 141"},
        {AutoScroll::ByLine, 3, 0, 25, "go 28"},
        {AutoScroll::ByPage, 1, 0, 40, "go 64"},   // L + 40 + 24
        {AutoScroll::ByPage, 1, 10, 40, "go 74"},  //
        {AutoScroll::ByPage, 2, 0, 33, "go 72"},   // 33 + truncate(39.6)
        {AutoScroll::ByPage, 1, 0, 7, "go 11"},    // 7 + truncate(4.2)
        {AutoScroll::ByPage, 3, 5, 0, "go 5"},     // nothing fits: stays
        {AutoScroll::ByLine, -50, 0, 10, "go 0"},  // a negative count never goes above the text
    };
    for (const auto& c : cases) {
        // A fresh surface for each case, so the recorded list holds exactly the one call that this
        // tick made.
        FakeSurface surface;
        surface.first = c.first;
        surface.screen = c.screen;
        AutoScroll::tick(surface, c.mode, c.n);
        EXPECT_EQ(surface.calls, std::vector<std::string>{c.call}) << c.mode << " " << c.n << " " << c.screen;
    }
}

TEST(AutoScrollTest, TheButtonStartsAndStopsTheTimerAndTheSliderRetimesIt) {
    RecordingTimer timer;
    AutoScroll scroll(timer);
    EXPECT_STREQ(scroll.buttonCaption(), "开始");
    scroll.setPosition(50);
    EXPECT_TRUE(timer.periods.empty()) << "a stopped timer stays stopped";
    scroll.toggle();
    EXPECT_TRUE(scroll.running());
    EXPECT_STREQ(scroll.buttonCaption(), "停止");
    scroll.setPosition(1);
    EXPECT_EQ(scroll.label(), "15.00秒");
    scroll.toggle();
    EXPECT_STREQ(scroll.buttonCaption(), "开始");
    // Setting the position while stopped recorded nothing. Starting recorded the period of
    // position 50 (300), retiming while running recorded 15000, and stopping recorded 0.
    EXPECT_EQ(timer.periods, (std::vector<int>{300, 15000, 0}));
    // Positions beyond the slider's reach are held at its ends.
    scroll.setPosition(80);
    EXPECT_EQ(scroll.position(), AutoScroll::kMaxPosition);
    scroll.setPosition(-3);
    EXPECT_EQ(scroll.position(), AutoScroll::kMinPosition);
}

TEST(AutoScrollTest, TheScrollCountIsTheNumberTyped) {
    const struct {
        const char* typed;
        int n;
    } cases[] = {{"1", 1}, {"3", 3},   {" 12", 12}, {"5行", 5},
                 {"", 1},  {"abc", 1}, {"-2", -2},  {"99999999999", 1000000}};
    // Leading blanks are skipped and reading stops at the first non-digit. Empty or non-numeric
    // text gives 1, a minus sign is kept, and a number too large is held at 1000000.
    for (const auto& c : cases) EXPECT_EQ(AutoScroll::scrollCount(c.typed), c.n) << c.typed;
}

TEST(AutoScrollTest, TheModesAreListedInOrder) {
    EXPECT_STREQ(AutoScroll::modeNames()[0], "渐进滚动（按滚动条）");
    EXPECT_STREQ(AutoScroll::modeNames()[1], "渐进滚动（按行）");
    EXPECT_STREQ(AutoScroll::modeNames()[2], "页面滚动");
}

// ---- sticky note

TEST(StickyNoteTest, PagesAreAddedAndClosedAndTheLastOneStays) {
    StickyNote note;
    ASSERT_EQ(note.count(), 1);
    EXPECT_EQ(note.pages()[0].title, "便签 1");
    // addPage returns the index of the new page, which goes at the end.
    EXPECT_EQ(note.addPage(), 1);
    EXPECT_EQ(note.addPage(), 2);
    EXPECT_TRUE(note.setText(1, "第二页"));
    EXPECT_TRUE(note.closePage(0));
    ASSERT_EQ(note.count(), 2);
    EXPECT_EQ(note.pages()[0].text, "第二页");
    // Titles come from a counter that only grows: after page 0 is closed, the pages left carry
    // numbers 2 and 3.
    EXPECT_EQ(note.pages()[1].title, "便签 3");
    // Numbers are never given twice, even after a close.
    note.addPage();
    EXPECT_EQ(note.pages().back().title, "便签 4");

    // An index outside the list makes closePage and setText return false and leaves the pages as
    // they were.
    EXPECT_FALSE(note.closePage(7));
    EXPECT_FALSE(note.closePage(-1));
    EXPECT_FALSE(note.setText(9, "x"));
    while (note.count() > 1) note.closePage(0);
    note.setText(0, "last");
    // Closing the only page still reports success, but an empty page takes its place.
    EXPECT_TRUE(note.closePage(0));
    ASSERT_EQ(note.count(), 1) << "the window always keeps a page";
    EXPECT_EQ(note.pages()[0].text, "");
}

// ---- computer information

struct FakeClipboard : ClipboardPort {
    // content starts as "before" so an untouched clipboard is visible, and writes counts setText
    // calls so a test can prove no write happened.
    bool hasText() override { return !content.empty(); }
    std::string text() override { return content; }
    void setText(std::string_view utf8) override {
        content.assign(utf8);
        ++writes;
    }
    std::string contentAsPlainText() override { return content; }
    std::string content = "before";
    int writes = 0;
};

TEST(ComputerInfoTest, CopyLeavesTheClipboardAloneForAnEmptyBox) {
    FakeClipboard clipboard;
    // An empty box makes copy return false without calling setText.
    EXPECT_FALSE(ComputerInfo::copy("", clipboard));
    EXPECT_EQ(clipboard.content, "before");
    EXPECT_EQ(clipboard.writes, 0);
    EXPECT_TRUE(ComputerInfo::copy("Linux 6.1", clipboard));
    EXPECT_EQ(clipboard.content, "Linux 6.1");
}

TEST(ComputerInfoTest, TheButtonsRunTheirCommandsInOrder) {
    std::vector<ComputerInfo::Command> ran;
    // Records each argv, checks that every call receives kLimit, and answers with the program name
    // followed by " out\n".
    const auto runner = [&](const ComputerInfo::Command& argv, std::chrono::milliseconds limit) {
        ran.push_back(argv);
        EXPECT_EQ(limit, ComputerInfo::kLimit);
        return CommandOutput{.started = true, .exitCode = 0, .output = argv.front() + " out\n"};
    };
    // Outputs are joined in list order, each followed by one extra line break that leaves a blank
    // line between them.
    EXPECT_EQ(ComputerInfo::collect(ComputerInfo::systemCommands(), runner),
              "uname out\n\ncat out\n\nlscpu out\n\nfree out\n\ndf out\n\n");
    EXPECT_EQ(ran, (std::vector<ComputerInfo::Command>{
                       {"uname", "-a"}, {"cat", "/etc/os-release"}, {"lscpu"}, {"free", "-h"}, {"df", "-h"}}));
    ran.clear();
    ComputerInfo::collect(ComputerInfo::processCommands(), runner);
    EXPECT_EQ(ran, (std::vector<ComputerInfo::Command>{{"ps", "aux"}}));
}

TEST(ComputerInfoTest, FailuresAreSaidInTheText) {
    const struct {
        CommandOutput out;
        const char* text;
    } cases[] = {
        {CommandOutput{}, "[lscpu] 无法运行\n"},
        {CommandOutput{.started = true, .exitCode = 0, .output = "no line end"}, "no line end\n\n"},
        {CommandOutput{.started = true, .timedOut = true, .output = "part\n"}, "part\n[lscpu] 超时，已停止\n\n"},
        {CommandOutput{.started = true, .exitCode = 0, .output = "big\n", .truncated = true},
         "big\n[lscpu] 输出过长，其余部分已略去\n\n"},
        {CommandOutput{.started = true, .exitCode = 1}, "\n"},
    };
    for (const auto& c : cases) {
        const auto runner = [&](const ComputerInfo::Command&, std::chrono::milliseconds) { return c.out; };
        EXPECT_EQ(ComputerInfo::collect({{"lscpu"}}, runner), c.text);
    }
}

// ---- running a program for its output (real processes)

TEST(CommandOutputTest, ArgumentsReachTheProgramUntouchedByAnyShell) {
    // Shell syntax comes back literally, which shows that the argv reaches echo without a shell
    // expanding it.
    const CommandOutput out = runForOutput({"echo", "$(id)", "a;b", "`x`", "*"}, 10s);
    ASSERT_TRUE(out.started);
    EXPECT_FALSE(out.timedOut);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(out.output, "$(id) a;b `x` *\n");
}

TEST(CommandOutputTest, ErrorsAndExitCodesComeBack) {
    // Standard error is merged into the same output as standard output, and the child's exit
    // status is returned.
    const CommandOutput out = runForOutput({"sh", "-c", "echo out; echo err >&2; exit 3"}, 10s);
    ASSERT_TRUE(out.started);
    EXPECT_EQ(out.exitCode, 3);
    EXPECT_NE(out.output.find("out\n"), std::string::npos);
    EXPECT_NE(out.output.find("err\n"), std::string::npos);
}

TEST(CommandOutputTest, AMissingProgramDoesNotStart) {
    // Both an unknown program and an empty argv report started as false.
    const CommandOutput out = runForOutput({"quillmere-no-such-program-here"}, 10s);
    EXPECT_FALSE(out.started);
    EXPECT_TRUE(out.output.empty());
    EXPECT_FALSE(runForOutput({}, 10s).started);
}

TEST(CommandOutputTest, AProgramPastItsLimitIsKilledWithWhatItWroteKept) {
    const auto start = std::chrono::steady_clock::now();
    // The child sleeps in a grandchild that holds the pipe open too.
    const CommandOutput out = runForOutput({"sh", "-c", "echo begun; sleep 30; echo never"}, 300ms);
    // The wall-clock bound shows the call returned near its 300 ms limit rather than waiting out
    // the sleep, while the line written before the kill is kept.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    ASSERT_TRUE(out.started);
    EXPECT_TRUE(out.timedOut);
    EXPECT_EQ(out.output, "begun\n");
}

TEST(CommandOutputTest, OutputBeyondTheCapIsDropped) {
    // The third argument caps the kept bytes: exactly 1000 of the 100000 remain, and truncated is
    // set.
    const CommandOutput out = runForOutput({"head", "-c", "100000", "/dev/zero"}, 10s, 1000);
    ASSERT_TRUE(out.started);
    EXPECT_EQ(out.output.size(), 1000u);
    EXPECT_TRUE(out.truncated);
}

}  // namespace
}  // namespace qm
