// EditorAccess over the real QScintilla widget (offscreen), on the texts of
// gen_perf_data.py:
//   1. findNext (and findNextRegex) stepping through every match of 2.5, 5
//      and 10 MB of the mixed Chinese/ASCII text, against one full scan
//      (std::string::find over every match) of the same text;
//   2. EditorAccess::setTextUtf8 of the 100 MiB text against a bare SCI_SETTEXT
//      of the same bytes in the same run;
//   3. one caret move, keystroke and input-method commit at the start,
//      middle and end of that text.
//
//   editor_access_bench <perf-data folder> [find] [load] [typing] [stock]
//
// Without part names it runs find, load and typing; "stock" adds the caret
// moves of the stock QsciScintilla for comparison.

#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "platform/ScintillaWidget.h"
#include "search/RegexDialect.h"
#include "settings/SettingsStore.h"
#include "support/BenchSupport.h"

using namespace qm;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return bench::secondsSince(start) * 1000.0;
}

// Calls `run` `runs` times and keeps the smallest result. With zero runs the 1e18 start value is
// returned unchanged.
double best(int runs, const std::function<double()>& run) {
    double result = 1e18;
    for (int i = 0; i < runs; ++i) result = std::min(result, run());
    return result;
}

// The first `size` bytes, cut after a line end.
std::string head(const std::string& utf8, size_t size) {
    // rfind with `size` as its start finds the last CRLF that begins at or before byte `size`, and
    // the cut keeps that CRLF. Example: size 10 with the last CRLF at 7 keeps 9 bytes. With no
    // CRLF in range the cut is at exactly `size`, and substr clamps when `size` passes the end.
    size_t cut = utf8.rfind("\r\n", size);
    return utf8.substr(0, cut == std::string::npos ? size : cut + 2);
}

// For each prefix length, the widget is loaded with the prefix. Stepping findNext through every
// match is then set against a plain count of the same bytes with std::string::find. Both sides
// take the best of three runs, and the two counts must agree.
void findStepping(ScintillaWidget& widget, EditorAccess& access, const std::string& mixed) {
    std::printf("\n== findNext stepping through every match (no selection, as \"search all\" does)\n");
    std::printf("%-8s %7s %9s %10s %10s %7s %10s\n", "needle", "MiB", "matches", "steps ms", "scan ms", "ratio",
                "ns/match");
    struct Needle {
        const char* label;
        std::string utf8;
    };
    // One needle is a single ASCII byte and the other a multi-byte UTF-8 character, so stepping is
    // timed on both kinds of match.
    const std::vector<Needle> needles = {{"\"1\"", "1"}, {"\"天\"", "天"}};
    for (const Needle& needle : needles) {
        for (double mib : {2.5, 5.0, 10.0}) {
            const std::string text = head(mixed, static_cast<size_t>(mib * 1048576));
            // The whole widget text becomes the prefix, so the stepping below searches exactly the
            // bytes that the scan counts.
            widget.replaceAllUtf8(text, UndoMode::Reset);

            size_t scanned = 0;
            const double scanMs = best(3, [&] {
                const auto start = Clock::now();
                scanned = 0;
                // Each search restarts after the end of the previous hit, so overlapping matches
                // are not counted.
                for (size_t at = text.find(needle.utf8); at != std::string::npos;
                     at = text.find(needle.utf8, at + needle.utf8.size()))
                    ++scanned;
                return msSince(start);
            });

            size_t steps = 0;
            const double stepMs = best(3, [&] {
                // Caches are released and the find position is set back before every run. Each of
                // the three runs then steps through the whole text again instead of going on from
                // where the last run stopped.
                access.releaseCaches();
                access.setFindPosition(1);
                steps = 0;
                const auto start = Clock::now();
                while (access.findNext(needle.utf8, false, true).found()) ++steps;
                return msSince(start);
            });
            if (steps != scanned) std::printf("!! stepping found %zu, the scan %zu\n", steps, scanned);
            // The divisor is at least 1, so a needle with no matches does not divide by zero.
            std::printf("%-8s %7.1f %9zu %10.1f %10.1f %7.2f %10.0f\n", needle.label, text.size() / 1048576.0, steps,
                        stepMs, scanMs, stepMs / scanMs, stepMs * 1e6 / std::max<size_t>(steps, 1));
        }
    }

    std::printf("\n== findNextRegex stepping (\"[0-9]+\"), against one findAll of the same text\n");
    std::printf("%7s %9s %10s %10s %7s\n", "MiB", "matches", "steps ms", "scan ms", "ratio");
    const std::string pattern = "[0-9]+";
    for (double mib : {2.5, 5.0, 10.0}) {
        const std::string text = head(mixed, static_cast<size_t>(mib * 1048576));
        widget.replaceAllUtf8(text, UndoMode::Reset);
        size_t scanned = 0;
        const double scanMs = best(3, [&] {
            const auto start = Clock::now();
            // The reference is one findAll over the whole prefix. Its match count must equal the
            // number of findNextRegex steps.
            scanned = RegexDialect(pattern).findAll(text).size();
            return msSince(start);
        });
        size_t steps = 0;
        const double stepMs = best(3, [&] {
            access.releaseCaches();
            access.setFindPosition(1);
            steps = 0;
            const auto start = Clock::now();
            while (access.findNextRegex(pattern, true).found()) ++steps;
            return msSince(start);
        });
        if (steps != scanned) std::printf("!! stepping found %zu, the scan %zu\n", steps, scanned);
        std::printf("%7.1f %9zu %10.1f %10.1f %7.2f\n", text.size() / 1048576.0, steps, stepMs, scanMs,
                    stepMs / scanMs);
    }
}

// Each load is the best of three and starts from a cleared widget. The first bare SCI_SETTEXT is
// the baseline that the other widget timings are divided by. The codec conversion is timed on its
// own, without the widget.
void loading(ScintillaWidget& widget, EditorAccess& access, const std::string& utf8, const std::string& gbk) {
    std::printf("\n== whole-text loading: %.1f MiB UTF-8 (%.1f MiB GBK), best of 3\n", utf8.size() / 1048576.0,
                gbk.size() / 1048576.0);
    auto clear = [&] { widget.replaceAllUtf8({}, UndoMode::Reset); };
    auto timed = [&](const std::function<void()>& load) {
        return best(3, [&] {
            clear();
            const auto start = Clock::now();
            load();
            const double ms = msSince(start);
            // After each load the widget must hold exactly the UTF-8 byte count; otherwise a
            // warning is printed and the timing is still kept.
            if (static_cast<size_t>(widget.textLength()) != utf8.size()) std::printf("!! wrong length\n");
            return ms;
        });
    };
    const double bare = timed([&] { widget.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, utf8.c_str()); });
    // Undo collection is off only around this set. The buffer is emptied and collection turned
    // back on, so the loads after it start with collection enabled again.
    const double bareNoUndo = timed([&] {
        widget.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
        widget.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, utf8.c_str());
        widget.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        widget.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    });
    const double utf8Reset = timed([&] { access.setTextUtf8(utf8, UndoMode::Reset); });
    const double utf8Record = timed([&] { access.setTextUtf8(utf8, UndoMode::Record); });
    const double convert = best(3, [&] {
        const auto start = Clock::now();
        const ConvertResult r = TextCodec::convert(gbk, TextEncoding::Ansi, TextEncoding::Utf8, 936, 0, CodecPolicy{});
        // Adding zero times the output size uses `r` without changing the timing.
        return msSince(start) + 0 * static_cast<double>(r.bytes.size());
    });
    std::printf("%-52s %8.0f ms\n", "bare SCI_SETTEXT (undo collection on)", bare);
    std::printf("%-52s %8.0f ms  %.2f x\n", "bare SCI_SETTEXT (undo collection off)", bareNoUndo, bareNoUndo / bare);
    std::printf("%-52s %8.0f ms  %.2f x\n", "EditorAccess::setTextUtf8, history reset (loading)", utf8Reset,
                utf8Reset / bare);
    std::printf("%-52s %8.0f ms  %.2f x\n", "EditorAccess::setTextUtf8, one undo step", utf8Record, utf8Record / bare);
    std::printf("%-52s %8.0f ms\n", "TextCodec GBK -> UTF-8 of the same text (opening a GBK file)", convert);
}

struct Timing {
    double operation;  // median of the operation alone
    double total;      // median with the repaint and the input-method query
    double worst;      // worst total
};

// `operation` runs first, `after` (repaint, query) second; both are timed.
Timing measure(int runs, const std::function<void()>& operation, const std::function<void()>& after) {
    // Both samples start at the same instant, so `total` is the operation plus `after`, not
    // `after` alone.
    std::vector<double> alone, totals;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        operation();
        alone.push_back(msSince(start));
        after();
        totals.push_back(msSince(start));
    }
    std::sort(alone.begin(), alone.end());
    std::sort(totals.begin(), totals.end());
    // The middle element of each sorted vector is the median, or the upper middle for an even
    // count, and totals.back() is the slowest run. `runs` must be at least 1.
    return {alone[alone.size() / 2], totals[totals.size() / 2], totals.back()};
}

// sendEvent delivers synchronously, so the widget has handled both press and release when this
// returns.
void key(QWidget& widget, int code, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

// What an input method asks after each change.
void imQuery(QWidget& widget) {
    QInputMethodQueryEvent query(Qt::ImQueryInput);
    QApplication::sendEvent(&widget, &query);
}

// The caret move is timed at three places. With `full`, the keystroke, Backspace and commit are
// timed there too. Places are given as line numbers and turned into byte positions by
// SCI_POSITIONFROMLINE.
void typing(QsciScintilla& widget, const std::string& label, int runs, bool full) {
    const EditorPos length = widget.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long lines = widget.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    struct Place {
        const char* name;
        long line;
    };
    std::printf(
        "\n== %s, %.1f MiB: ms per operation, %d runs: median of the operation alone / median with\n"
        "   repaint and input-method query / worst with them (the first edit at a place moves the\n"
        "   buffer gap there)\n",
        label.c_str(), length / 1048576.0, runs);
    std::printf("%-7s %22s %22s %22s %22s\n", "place", "caret right", "key \"x\"", "Backspace", "commit \"中\"");
    auto show = [](const Timing& t) { std::printf(" %6.2f / %6.2f / %6.2f", t.operation, t.total, t.worst); };
    for (const Place& place : {Place{"start", 0}, Place{"middle", lines / 2}, Place{"end", lines - 2}}) {
        const long pos =
            widget.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(place.line));
        widget.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos));
        // The move and its repaint happen before timing starts, so the first timed run does not
        // pay for them.
        widget.viewport()->repaint();
        // This is what each run adds after the operation: a synchronous repaint of the viewport
        // and the query an input method sends.
        auto after = [&] {
            widget.viewport()->repaint();
            imQuery(widget);
        };
        std::printf("%-7s", place.name);
        show(measure(
            runs, [&] { key(widget, Qt::Key_Right); }, after));
        if (full) {
            // `runs` presses of x followed by as many Backspaces leave the length as it was before
            // the commits.
            show(measure(
                runs, [&] { key(widget, Qt::Key_X, "x"); }, after));
            show(measure(
                runs, [&] { key(widget, Qt::Key_Backspace); }, after));
            show(measure(
                runs,
                [&] {
                    // This input-method event carries only a commit string and no preedit.
                    QInputMethodEvent event;
                    event.setCommitString(QString::fromUtf8("中"));
                    QApplication::sendEvent(&widget, &event);
                },
                after));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <perf-data folder> [find] [load] [typing] [stock]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // With only the folder given, each part takes its default (find, load and typing on, stock
    // off). Once any part is named, only the named parts run.
    auto wanted = [&](const char* part, bool byDefault) {
        if (argc == 2) return byDefault;
        for (int i = 2; i < argc; ++i)
            if (std::strcmp(argv[i], part) == 0) return true;
        return false;
    };
    // Built before any widget, as Qt requires.
    QApplication app(argc, argv);

    std::string mixed, gbk;
    // Both files must be read even when the load part, the only user of the GBK text, is not asked
    // for.
    if (!readFile(folder + "/mixed_utf8_src.txt", mixed) || !readFile(folder + "/big_gbk.txt", gbk)) {
        std::fprintf(stderr, "cannot read mixed_utf8_src.txt and big_gbk.txt in %s\n", folder.c_str());
        return 1;
    }
    const SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    widget.resize(1000, 700);
    widget.show();
    // Pending events are handled so the window is shown before anything is timed.
    QApplication::processEvents();
    EditorAccess access(widget, settings);
    access.applyStyle(settings);

    if (wanted("find", true)) findStepping(widget, access, mixed);
    if (wanted("load", true)) loading(widget, access, mixed, gbk);
    if (wanted("typing", true)) {
        // The typing part loads the full mixed text itself rather than relying on what find or
        // load left in the widget.
        widget.replaceAllUtf8(mixed, UndoMode::Reset);
        QApplication::processEvents();
        typing(widget, "ScintillaWidget", 15, true);
    }
    if (wanted("stock", false)) {
        // The custom widget is emptied first, so it does not hold its copy while the stock widget
        // loads the same text.
        widget.replaceAllUtf8({}, UndoMode::Reset);
        QsciScintilla plain;
        plain.resize(1000, 700);
        plain.show();
        QApplication::processEvents();
        plain.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, mixed.c_str());
        QApplication::processEvents();
        // The stock widget gets three runs and only the caret move.
        typing(plain, "stock QsciScintilla", 3, false);
    }
    return 0;
}
