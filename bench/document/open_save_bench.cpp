// Opening and saving a large document the way the user does, over the real
// QScintilla widget (offscreen):
//   ours:      DocumentSession::open of big_gbk.txt (100 MB of GBK, quick
//              load), then saving it as UTF-8 under a new name (saveAs);
//   reference: `iconv -f GBK -t UTF-8` of the same file into a file, plus a
//              bare SCI_SETTEXT of iconv's result into a fresh QsciScintilla.
// Both run three times, interleaved; the best run of each side counts.
// Goal: ours within 1.5 x the reference.
// For scale, the same SCI_SETTEXT into a fresh ScintillaWidget (the stock
// widget's notifications make its SCI_SETTEXT much slower), and the memory
// the first open adds at its peak.
//
//   open_save_bench <perf-data folder>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "document/DocumentBookkeeping.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "editor/EditorTimeTree.h"
#include "editor/TimeTree.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/BenchSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"

using namespace qm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return bench::secondsSince(start) * 1000.0;
}

// A private folder for the data root and the written files, removed at the end.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "qm-open-save-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Resident and peak resident memory of this process, in MiB.
double statusMib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return -1;
}

// Starts a new peak at the current resident size (Linux: clear_refs 5).
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

double setTextMs(QsciScintilla& widget, const std::string& utf8) {
    widget.resize(800, 600);
    widget.show();
    const auto start = Clock::now();
    widget.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, utf8.c_str());
    return msSince(start);
}

struct Side {
    double best = 1e300;
    void take(double ms) { best = std::min(best, ms); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <perf-data folder>\n", argv[0]);
        return 2;
    }
    const fs::path file = fs::path(argv[1]) / "big_gbk.txt";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ScratchFolder scratch;
    ::setenv("QUILLMERE_HOME", scratch.path.c_str(), 1);  // reading positions of this run only
    DataRoot::reset();
    fs::create_directories(DataRoot::userData());
    QApplication app(argc, argv);

    SettingsStore settings = SettingsStore::withDefaults();  // quick load on, save-point mode on
    ScintillaWidget widget;
    widget.resize(800, 600);
    widget.show();
    EditorAccess editor(widget, settings);
    TimeTree timeTree;
    timeTree.setSavePointModeSource([&] { return settings.flag(SettingKey::SavePointMode); });
    EditorTimeTree timeTreeEditor(editor);
    ScriptedPrompt prompt;
    ScriptedFileDialog dialogs;
    DocumentSession session(editor, settings, prompt, dialogs);
    DocumentBookkeeping bookkeeping(session, timeTree, timeTreeEditor);
    editor.setChangeObserver(&bookkeeping);

    const fs::path saved = scratch.path / "saved_utf8.txt";
    const fs::path iconvOut = scratch.path / "iconv_utf8.txt";
    std::printf("file: %s, %.1f MiB\n", file.c_str(), fs::file_size(file) / (1024.0 * 1024.0));

    Side open, save, ours, iconv, setText, reference, ownSetText;
    for (int run = 1; run <= 3; ++run) {
        // ours
        session.newDocument();
        const bool peakKnown = run == 1 && resetPeak();
        const double before = statusMib("VmRSS");
        auto start = Clock::now();
        if (!session.open(file, 0, OpenOrigin::User)) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        const double openMs = msSince(start);
        if (peakKnown)
            std::printf("open: memory added %.0f MiB at the peak, %.0f MiB held after\n", statusMib("VmHWM") - before,
                        statusMib("VmRSS") - before);
        session.selectSaveEncoding(TextEncoding::Utf8);
        dialogs.answer(saved);
        start = Clock::now();
        if (!session.saveAs()) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        const double saveMs = msSince(start);
        app.processEvents();

        // reference
        const double iconvMs =
            bench::timeCommand({"iconv", "-f", "GBK", "-t", "UTF-8"}, file.string(), iconvOut.string()) * 1000.0;
        if (iconvMs < 0) {
            std::fprintf(stderr, "iconv failed\n");
            return 1;
        }
        std::string utf8;
        readFile(iconvOut, utf8);
        double stockMs = 0, ownMs = 0;
        {
            QsciScintilla fresh;
            stockMs = setTextMs(fresh, utf8);
        }
        {
            ScintillaWidget fresh;
            ownMs = setTextMs(fresh, utf8);
        }

        std::printf(
            "run %d: open %5.0f ms + save %5.0f ms = %5.0f ms | iconv %5.0f ms + SCI_SETTEXT %5.0f ms = %5.0f ms"
            " | SCI_SETTEXT into ScintillaWidget %5.0f ms\n",
            run, openMs, saveMs, openMs + saveMs, iconvMs, stockMs, iconvMs + stockMs, ownMs);
        open.take(openMs);
        save.take(saveMs);
        ours.take(openMs + saveMs);
        iconv.take(iconvMs);
        setText.take(stockMs);
        reference.take(iconvMs + stockMs);
        ownSetText.take(iconvMs + ownMs);

        if (run == 1) {
            std::string written;
            readFile(saved, written);
            const bool same = written == "\xEF\xBB\xBF" + utf8;
            std::printf("saved file: %s\n", same ? "mark + the same bytes as iconv's" : "DIFFERS from iconv's output");
        }
    }
    std::printf("best:  open %6.0f ms, save %6.0f ms, open+save %6.0f ms\n", open.best, save.best, ours.best);
    std::printf("       iconv %6.0f ms, SCI_SETTEXT %6.0f ms, iconv+SCI_SETTEXT %6.0f ms\n", iconv.best, setText.best,
                reference.best);
    std::printf("ratio (open+save) / (iconv+SCI_SETTEXT) = %.2f  (goal <= 1.50)\n", ours.best / reference.best);
    std::printf("for scale: (open+save) / (iconv+SCI_SETTEXT into ScintillaWidget) = %.2f\n",
                ours.best / ownSetText.best);
    return 0;
}
