// Regex replace-all of [0-9]+ by <%原文%> (variables on) on a UTF-8 file,
// against perl -CSD -pe 's/[0-9]+/<$&>/g' and sed -E 's/[0-9]+/<&>/g' on the
// same file, in the same run; each result is checked against perl's.
//
// The column "window" is the same replace-all as the replace window does it
// (page "list", regex and variables on) over the real editor widget,
// offscreen: the widget's text read, the 500-match question answered, the
// result set as the widget's text and recorded as one time-tree step.
//
//   replace_bench <utf8 file>...

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "search/ReplaceEngine.h"
#include "support/BenchSupport.h"

#ifdef QM_BENCH_WINDOW
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <filesystem>

#include "base/UserPrompt.h"
#include "editor/EditorAccess.h"
#include "editor/EditorSearchTarget.h"
#include "editor/EditorTimeTree.h"
#include "editor/TimeTree.h"
#include "platform/ScintillaWidget.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "ui/ReplaceWindow.h"
#endif

using namespace qm;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
    void keepBest(double w, double c) {
        wall = std::min(wall, w);
        cpu = std::min(cpu, c);
    }
};

// A tool with stdin from the file and stdout to `output`; CPU from its rusage.
std::pair<double, double> runTool(const std::vector<std::string>& argv, const std::string& input,
                                  const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return {-1, -1};
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = bench::secondsSince(start);
    const double cpu =
        usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    return {wall, cpu};
}

#ifdef QM_BENCH_WINDOW
// Says yes to the question above 500 matches, as a user who waits would.
class YesPrompt : public UserPrompt {
public:
    ConfirmResult confirm(std::string_view, ConfirmLayout, std::string_view, bool) override {
        return ConfirmResult::Ok;
    }
    void message(std::string_view, std::string_view, MessageIcon) override {}
    std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override { return {}; }
};

// The main window's bookkeeping as far as the time tree goes: a snapshot per change.
class TimeTreeStep : public TextChangeObserver {
public:
    TimeTreeStep(TimeTree& tree, TimeTreeEditor& editor) : tree_(tree), editor_(editor) {}
    void textChanged() override { tree_.afterTextChanged(editor_); }

private:
    TimeTree& tree_;
    TimeTreeEditor& editor_;
};

// The replace window's "开始替换" on page "list" over the real widget.
class WindowRig {
public:
    WindowRig() {
        tree_.setSavePointModeSource([] { return false; });
        access_.setChangeObserver(&step_);
        QWidget* list = window_.pages()->widget(1);
        for (auto* box : list->findChildren<QCheckBox*>())
            if (box->accessibleName() == QStringLiteral("正则表达式") ||
                box->accessibleName() == QStringLiteral("启用变量文本"))
                box->setChecked(true);
        window_.findListBox()->setPlainText(QStringLiteral("[0-9]+"));
        window_.replacementListBox()->setPlainText(QStringLiteral("<%原文%>"));
    }
    // Seconds wall and CPU of one replace-all; the text is loaded before the clock starts.
    std::pair<double, double> run(const std::string& text, std::string& result) {
        // Opening the text records it, as loading a document does.
        widget_.replaceAllUtf8(text, UndoMode::Reset);
        tree_.afterTextChanged(timeTreeEditor_);
        const auto start = std::chrono::steady_clock::now();
        const double cpu = cpuSeconds();
        window_.startList();
        // The scan runs off the window's thread; the replace-all ends back here.
        while (window_.scan().running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const std::pair<double, double> spent{bench::secondsSince(start), cpuSeconds() - cpu};
        result = std::string(access_.wholeTextUtf8());
        steps_ = tree_.slot(tree_.position()).text.equals(result);
        return spent;
    }
    bool recordedStep() const { return steps_; }

private:
    SettingsStore settings_ = SettingsStore::withDefaults();
    ScintillaWidget widget_;
    EditorAccess access_{widget_, settings_};
    EditorTimeTree timeTreeEditor_{access_};
    TimeTree tree_;
    TimeTreeStep step_{tree_, timeTreeEditor_};
    EditorSearchTarget target_{access_, settings_};
    IniFile habits_{std::filesystem::temp_directory_path() / "replace_bench_habit.ini"};
    YesPrompt prompt_;
    ReplaceWindow window_{target_, habits_, prompt_, std::filesystem::temp_directory_path() / "replace_bench_tables",
                          [](std::function<void(const QString&)>) {}};
    bool steps_ = false;
};
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: replace_bench <utf8 file>...\n");
        return 2;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
#ifdef QM_BENCH_WINDOW
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    WindowRig window;
#endif
    std::printf("%-18s %5s %9s | %-12s %-12s %-12s %-12s (ms wall / ms cpu, best of 5)\n", "file", "MiB", "matches",
                "ours", "window", "perl", "sed -E");
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!readFile(argv[i], text)) return 1;
        ReplaceOptions options;
        options.regex = true;
        options.variables = true;
        Timing ours, windowed, perl, sed;
        std::string result, windowResult;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = cpuSeconds();
            result = ReplaceEngine::replaceAll(text, "[0-9]+", "<%原文%>", options);
            ours.keepBest(bench::secondsSince(start), cpuSeconds() - cpu);
#ifdef QM_BENCH_WINDOW
            auto [ww, wc] = window.run(text, windowResult);
            windowed.keepBest(ww, wc);
            if (!window.recordedStep()) windowResult = "(no time-tree step)";
#else
            windowResult = result;
#endif
            auto [pw, pc] = runTool({"perl", "-CSD", "-pe", "s/[0-9]+/<$&>/g"}, argv[i], "/tmp/replace_bench_perl.txt");
            perl.keepBest(pw, pc);
            auto [sw, sc] = runTool({"sed", "-E", "s/[0-9]+/<&>/g"}, argv[i], "/tmp/replace_bench_sed.txt");
            sed.keepBest(sw, sc);
        }
        std::string perlResult;
        readFile("/tmp/replace_bench_perl.txt", perlResult);
        // Left for a look with diff when it is not perl's.
        if (windowResult != perlResult) writeFileAtomic("/tmp/replace_bench_window.txt", windowResult);
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("%-18s %5.1f %9zu | %5.0f / %-5.0f %5.0f / %-5.0f %5.0f / %-5.0f %5.0f / %-5.0f%s%s\n",
                    name.c_str(), text.size() / 1048576.0, ReplaceEngine::countMatches(text, "[0-9]+"),
                    ours.wall * 1000, ours.cpu * 1000, windowed.wall * 1000, windowed.cpu * 1000, perl.wall * 1000,
                    perl.cpu * 1000, sed.wall * 1000, sed.cpu * 1000,
                    result == perlResult ? "" : "  (!) differs from perl",
                    windowResult == perlResult ? "" : "  (!) window differs from perl");
    }
    return 0;
}
