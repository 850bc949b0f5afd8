// Opening a 20 MiB .cpp file in the main window, offscreen, with colouring
// by extension on and off (same run, alternating): time for open(), for
// the first paint of the text, and until a typed key is in the text.
//
// The large-file size is raised above the file for this run, so the file
// is coloured; at the shipped size (2048 KB) it would not be (see
// CodeColouringFeature.h).
//
// Usage: colour_open_bench [runs=3]

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "settings/SettingsStore.h"
#include "support/BenchSupport.h"
#include "ui/MainWindow.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// Appends one numbered block at a time until the size is reached, so the text can overshoot by up
// to one block; each block mixes a two-line comment, a line comment, a string, a character escape
// and numbers, and the number n keeps every function name unique.
std::string makeCpp(std::size_t bytes) {
    std::string text = "#include <vector>\n#include <string>\n\n";
    int n = 0;
    while (text.size() < bytes) {
        ++n;
        const std::string id = std::to_string(n);
        text += "/* Block " + id + ": a comment that spans\n   two lines. */\n";
        text += "static int function" + id + "(const std::vector<int>& values, double scale) {\n";
        text += "    int total = 0;  // running sum\n";
        text += "    for (std::size_t i = 0; i < values.size(); ++i) {\n";
        text += "        if (values[i] > " + id + ") total += static_cast<int>(values[i] * scale);\n";
        text += "        else total -= 0x" + std::to_string(n % 97) + ";\n    }\n";
        text += "    const char* name = \"function" + id + "\";\n    return total + name[0] + '\\n';\n}\n\n";
    }
    return text;
}

// All three times are seconds from the start of open(), so paint includes open and key includes
// both; lexer is the widget's lexer number after the key.
struct Times {
    double open = 0, paint = 0, key = 0;
    int lexer = 0;
};

// Each call writes the plugin setting and then builds a new window, so no widget or setting
// carries over from the run before; the two ini texts differ only in the first value, chosen by
// colour.
Times openOnce(const fs::path& file, bool colour, const fs::path& home) {
    const std::string ini = colour ? "[选项]\r\n自动使用代码着色=真\r\n菜单加入代码着色=假\r\n"
                                   : "[选项]\r\n自动使用代码着色=假\r\n菜单加入代码着色=假\r\n";
    writeFileAtomic(home / "UserData/PlugIns/CodeHL/setting.ini", utf8ToAnsi(ini));
    SettingsStore settings = SettingsStore::withDefaults();
    // 30000 lies above the 20 MiB file (20480 KB), so the file is not treated as large and
    // colouring can apply.
    settings.setInteger(SettingKey::LargeFileThreshold, 30000);
    MainWindow window(settings);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();

    Times times;
    const auto start = std::chrono::steady_clock::now();
    // A failed open is only reported; the timings are still taken.
    if (!window.document().open(file, 0, OpenOrigin::User)) std::fprintf(stderr, "open failed\n");
    times.open = bench::secondsSince(start);
    window.editorWidget().repaint();  // the first paint lexes what is visible
    times.paint = bench::secondsSince(start);
    // The length before the key lets the loop below poll events until the typed character has
    // actually entered the text.
    const auto length = window.editorWidget().textLength();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&window.editorWidget(), &press);
    QApplication::sendEvent(&window.editorWidget(), &release);
    while (window.editorWidget().textLength() == length) QApplication::processEvents();
    window.editorWidget().repaint();
    times.key = bench::secondsSince(start);
    times.lexer = window.editorWidget().lexer();
    return times;
}

// Takes a copy, so the caller's order is kept; with an even count it picks the upper middle, for
// example index 2 of 4.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // A missing, zero or non-numeric argument still gives at least one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // A platform the user has already chosen is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A new home each time, holding a copy of the shipped plugin folder, keeps earlier runs'
    // settings out of this one.
    const fs::path home = fs::temp_directory_path() / "qm-colour-open-bench";
    fs::remove_all(home);
    fs::create_directories(home / "UserData/PlugIns");
    fs::copy(fs::path(QM_DEFAULTS_DIR) / "PlugIns/CodeHL", home / "UserData/PlugIns/CodeHL",
             fs::copy_options::recursive);
    setenv("QUILLMERE_HOME", home.c_str(), 1);
    DataRoot::reset();
    const fs::path file = home / "big.cpp";
    // 20u << 20 is 20971520 bytes.
    const std::string text = makeCpp(20u << 20);
    writeFileAtomic(file, text);

    // Qt gets only the program name, and these arrays outlive app, as QApplication requires.
    int argcQt = 1;
    char name[] = "colour_open_bench";
    char* argvQt[] = {name, nullptr};
    QApplication app(argcQt, argvQt);

    std::vector<double> open[2], paint[2], key[2];
    int lexer[2] = {0, 0};
    // Off and on alternate within each run, so a change in machine load reaches both.
    for (int run = 0; run < runs; ++run)
        for (int colour : {0, 1}) {
            const Times t = openOnce(file, colour == 1, home);
            open[colour].push_back(t.open);
            paint[colour].push_back(t.paint);
            key[colour].push_back(t.key);
            // Keeps the lexer from the last run of each kind.
            lexer[colour] = t.lexer;
        }
    std::printf("file: %.1f MiB C++, medians of %d\n", text.size() / 1048576.0, runs);
    for (int colour : {0, 1})
        std::printf("colouring %-3s (lexer %d): open %.3f s, text painted %.3f s, key taken %.3f s\n",
                    colour ? "on" : "off", lexer[colour], median(open[colour]), median(paint[colour]),
                    median(key[colour]));
    fs::remove_all(home);
    return 0;
}
