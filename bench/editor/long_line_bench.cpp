// A keystroke in a text that is one very long line, over the real editor
// widget (offscreen or under X): the time from the key press until the
// widget has repainted, at the end and in the middle of a 5 MB line.
//
//   long_line_bench <perf-data folder> [bytes]
//
// The line is mixed_utf8_src.txt with its line breaks removed, cut to
// `bytes` (default 5 000 000) on a character boundary.

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "editor/EditorAccess.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/BenchSupport.h"

using namespace qm;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return bench::secondsSince(start) * 1000.0;
}

// CPU time of this thread, which the machine's load inflates far less than
// the wall time: the widget lays out and paints on this thread alone.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string oneLine(const std::string& file, std::size_t bytes) {
    std::string text;
    if (!readFile(file, text)) return {};
    std::string line;
    line.reserve(bytes);
    for (char c : text) {
        if (c == '\r' || c == '\n') continue;
        line += c;
        if (line.size() >= bytes) break;
    }
    while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
    if (!line.empty() && static_cast<unsigned char>(line.back()) >= 0xC0) line.pop_back();
    return line;
}

// One key press and release, then the repaint it causes.
double typeKey(ScintillaWidget& widget, char key) {
    const double start = cpuMs();
    const QString text(QChar::fromLatin1(key));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (key - 'a'), Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (key - 'a'), Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
    QApplication::processEvents();
    widget.viewport()->repaint();
    QApplication::processEvents();
    return cpuMs() - start;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <perf-data folder> [bytes]\n", argv[0]);
        return 2;
    }
    const std::size_t bytes = argc > 2 ? std::stoul(argv[2]) : 5'000'000;
    QApplication app(argc, argv);
    const std::string line = oneLine(std::string(argv[1]) + "/mixed_utf8_src.txt", bytes);
    if (line.empty()) {
        std::fprintf(stderr, "cannot read mixed_utf8_src.txt in %s\n", argv[1]);
        return 1;
    }
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess editor(widget, settings);
    editor.applyStyle(settings);
    widget.resize(900, 600);
    widget.show();
    auto start = Clock::now();
    double startCpu = cpuMs();
    widget.replaceAllUtf8(line, UndoMode::Reset);
    QApplication::processEvents();
    widget.viewport()->repaint();
    std::printf("one line of %zu bytes: load and first paint %.0f ms (CPU %.0f ms)\n", line.size(), msSince(start),
                cpuMs() - startCpu);

    for (const auto& [name, pos] : {std::pair<const char*, EditorPos>{"start", 0},
                                    {"middle", static_cast<EditorPos>(line.size() / 2)},
                                    {"end", static_cast<EditorPos>(line.size())}}) {
        EditorPos at = pos;
        while (at > 0 && at < static_cast<EditorPos>(line.size()) &&
               (static_cast<unsigned char>(line[static_cast<std::size_t>(at)]) & 0xC0) == 0x80)
            --at;
        startCpu = cpuMs();
        widget.placeCaret(at);
        QApplication::processEvents();
        widget.viewport()->repaint();
        const double move = cpuMs() - startCpu;
        std::vector<double> keys;
        for (int i = 0; i < 5; ++i) keys.push_back(typeKey(widget, static_cast<char>('a' + i)));
        const auto caret = static_cast<unsigned long>(widget.caretPos());
        const QPoint shown(
            static_cast<int>(widget.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret)),
            static_cast<int>(widget.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret)));
        std::printf("%-6s CPU: caret move %7.1f ms   keystroke median %7.1f ms  (max %.1f)  caret %s\n", name, move,
                    median(keys), *std::max_element(keys.begin(), keys.end()),
                    widget.viewport()->rect().contains(shown) ? "in view" : "OUT OF VIEW");
    }
    const bool exact = widget.textLength() == static_cast<EditorPos>(line.size() + 15);
    std::printf("text length after typing: %s\n", exact ? "as expected" : "WRONG");
    return exact ? 0 : 1;
}
