// A 1 GiB GBK file through virtual chunks, as the user goes: open it as
// chunks of the default size (128 KB of UTF-16), switch to the last chunk,
// type there, save the joined file. Over the real widget (offscreen) and
// the real document session. For each step: wall time, how often progress
// was reported and the longest stretch without a report, and the peak
// resident memory, against the size of one chunk set (the file's text as
// Ansi chunks: the memory every chunked document needs).
// Goal: peak memory under 2 x one chunk set; every long step shows progress.
//
//   large_chunks_bench <perf-data folder> [MiB, default 1024]
//
// The file is made once from big_gbk.txt repeated (perf-data/big_1g_gbk.txt)
// and checked after the save: the typed text at the start of the last chunk,
// every other byte as before.

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/FileDialogPort.h"
#include "base/FileIO.h"
#include "base/HeadlessPrompt.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "editor/TimeTree.h"
#include "largefile/ChunkSet.h"
#include "largefile/ChunkedLargeFiles.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/BenchSupport.h"

using namespace qm;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point start) {
    return bench::secondsSince(start) * 1000.0;
}
double mib(long long bytes) {
    return bytes / (1024.0 * 1024.0);
}

long long statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size())) * 1024;
    return -1;
}

bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

// The file: big_gbk.txt repeated up to `bytes`, cut after a line break.
bool makeFile(const fs::path& source, const fs::path& target, std::uintmax_t bytes) {
    std::error_code ec;
    if (fs::exists(target, ec) && fs::file_size(target, ec) >= bytes - (1u << 20)) return true;
    std::string unit;
    if (!readFile(source, unit)) return false;
    std::uintmax_t written = 0;
    return static_cast<bool>(writeFileAtomic(target, [&](const WritePiece& write) {
        while (written < bytes) {
            std::string_view piece = unit;
            if (written + piece.size() > bytes) {
                piece = piece.substr(0, static_cast<std::size_t>(bytes - written));
                piece = piece.substr(0, piece.rfind('\n') + 1);
                if (piece.empty()) return true;
            }
            if (!write(piece)) return false;
            written += piece.size();
        }
        return true;
    }));
}

// The bench asks for no file names: save() writes back to the opened file.
class NoDialogs : public FileDialogPort {
public:
    std::optional<fs::path> openFile(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<fs::path> saveFile(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<fs::path> chooseFolder(std::string_view) override { return std::nullopt; }
};

struct ProgressLog {
    int reports = 0;
    double longestGapMs = 0;
    Clock::time_point last;
    void start() {
        reports = 0;
        longestGapMs = 0;
        last = Clock::now();
    }
    void report() {
        ++reports;
        longestGapMs = std::max(longestGapMs, msSince(last));
        last = Clock::now();
    }
    void finish() { longestGapMs = std::max(longestGapMs, msSince(last)); }
};

void printStep(const char* name, double ms, const ProgressLog* progress, long long peak, long long chunkSet) {
    std::printf("%-22s %9.0f ms", name, ms);
    if (progress)
        std::printf("   progress %5d reports, longest gap %6.0f ms", progress->reports, progress->longestGapMs);
    if (peak > 0) std::printf("   peak %6.0f MiB = %.2f x chunk set", mib(peak), static_cast<double>(peak) / chunkSet);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <perf-data folder> [MiB]\n", argv[0]);
        return 2;
    }
    const fs::path data = argv[1];
    const std::uintmax_t size = (argc > 2 ? std::stoull(argv[2]) : 1024) << 20;
    const fs::path file = data / (size == (std::uintmax_t{1024} << 20) ? "big_1g_gbk.txt" : "big_part_gbk.txt");
    if (!makeFile(data / "big_gbk.txt", file, size)) {
        std::fprintf(stderr, "cannot make %s from big_gbk.txt\n", file.c_str());
        return 1;
    }
    const fs::path copy = fs::temp_directory_path() / "qm_large_chunks_bench.txt";
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    const std::uintmax_t fileSize = fs::file_size(copy);

    QApplication app(argc, argv);
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    widget.resize(900, 600);
    widget.show();
    QApplication::processEvents();
    EditorAccess editor(widget, settings);
    TimeTree timeTree;
    ChunkSet chunks(editor, timeTree, settings);
    chunks.setMethodChooser([](LargeFileMethodModel& model) {
        model.setOption(LargeFileMethod::Chunks);  // the default size, 128 KB
        model.open();
    });
    ProgressLog progress;
    chunks.setProgress([&](std::uint64_t, std::uint64_t) { progress.report(); });
    ChunkedLargeFiles largeFiles(chunks);
    HeadlessPrompt prompt;
    NoDialogs dialogs;
    DocumentSession session(editor, settings, prompt, dialogs);
    session.setLargeFileHandler(&largeFiles);

    std::printf("file: %s, %.0f MiB of GBK text\n", copy.c_str(), mib(static_cast<long long>(fileSize)));
    const bool peaks = resetPeak();
    const long long base = statusBytes("VmRSS");

    // 1. open as chunks
    progress.start();
    auto start = Clock::now();
    if (!session.open(copy, 0, OpenOrigin::User) || !chunks.active()) {
        std::fprintf(stderr, "the open failed\n");
        return 1;
    }
    QApplication::processEvents();
    const double openMs = msSince(start);
    progress.finish();
    long long chunkSet = 0;
    for (const std::string& chunk : chunks.chunks()) chunkSet += static_cast<long long>(chunk.size());
    const long long openPeak = peaks ? statusBytes("VmHWM") : -1;
    std::printf("%d chunks, one chunk set %.0f MiB; process before the open %.0f MiB\n", chunks.count(), mib(chunkSet),
                mib(base));
    printStep("open as chunks", openMs, &progress, openPeak, chunkSet);

    // 2. the last chunk (the very last may be empty: the one before it when so)
    const int last = chunks.chunks().back().empty() ? chunks.count() - 1 : chunks.count();
    start = Clock::now();
    chunks.switchTo(last);
    widget.viewport()->repaint();
    QApplication::processEvents();
    printStep("switch to the last", msSince(start), nullptr, -1, chunkSet);

    // 3. typing at its start
    const std::string typed = "abcdefghij";
    widget.placeCaret(0);
    double worstKey = 0;
    start = Clock::now();
    for (char c : typed) {
        const auto keyStart = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar::fromLatin1(c)));
        QApplication::sendEvent(&widget, &press);
        QApplication::processEvents();
        widget.viewport()->repaint();
        worstKey = std::max(worstKey, msSince(keyStart));
    }
    std::printf("%-22s %9.0f ms   (%zu keys, slowest %.1f ms)\n", "typing", msSince(start), typed.size(), worstKey);

    // 4. saving the joined file
    std::string before;  // what precedes the last chunk in the file, by length
    long long offset = 0;
    for (int i = 0; i < last - 1; ++i)
        offset += static_cast<long long>(chunks.chunks()[static_cast<std::size_t>(i)].size());
    progress.start();
    start = Clock::now();
    const bool saved = session.save();
    const double saveMs = msSince(start);
    progress.finish();
    const long long savePeak = peaks ? statusBytes("VmHWM") : -1;
    printStep("save the joined file", saveMs, &progress, savePeak, chunkSet);
    if (peaks)
        std::printf("peak over all steps %.0f MiB = %.2f x one chunk set (goal < 2)\n", mib(savePeak),
                    static_cast<double>(savePeak) / chunkSet);

    // The saved file: the original with the typed text at the last chunk's start.
    bool exact = saved && fs::file_size(copy) == fileSize + typed.size();
    if (exact) {
        std::ifstream original(file, std::ios::binary), result(copy, std::ios::binary);
        std::string a(1 << 20, '\0'), b(1 << 20, '\0');
        long long pos = 0;
        auto compare = [&](long long count) {
            while (count > 0 && exact) {
                const auto n = static_cast<std::streamsize>(std::min<long long>(count, 1 << 20));
                original.read(a.data(), n);
                result.read(b.data(), n);
                exact =
                    original.gcount() == n && result.gcount() == n && std::equal(a.begin(), a.begin() + n, b.begin());
                count -= n;
                pos += n;
            }
        };
        compare(offset);
        std::string inserted(typed.size(), '\0');
        result.read(inserted.data(), static_cast<std::streamsize>(inserted.size()));
        exact = exact && inserted == typed;
        compare(static_cast<long long>(fileSize) - offset);
    }
    std::printf("saved file: %s\n", exact ? "the original with the typed text in the last chunk" : "WRONG");
    std::error_code ec;
    fs::remove(copy, ec);
    return exact ? 0 : 1;
}
