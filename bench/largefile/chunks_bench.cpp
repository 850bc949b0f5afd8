// Virtual chunks of a large file, over the real QScintilla widget (offscreen):
//   1. ChunkSet::load of big_gbk.txt (100 MB of GBK) with chunkSize 128 000:
//      wall time and the memory it adds at its peak, against the size of
//      the file (the caller's copy of the bytes is not counted);
//   2. switching to the first, middle and last chunk, and joined() encoded
//      back to GBK as a save does;
//   3. for scale, `iconv -f GBK -t UTF-8` of the same file in the same run
//      (the one whole-file conversion a load makes).
//
//   chunks_bench <perf-data folder>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "editor/TimeTree.h"
#include "largefile/ChunkSet.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/BenchSupport.h"

using namespace qm;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return bench::secondsSince(start) * 1000.0;
}

double mib(long long bytes) {
    return bytes / (1024.0 * 1024.0);
}

// Resident and peak resident memory of this process, in bytes.
long long statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size())) * 1024;
    return -1;
}

// Starts a new peak at the current resident size (Linux: clear_refs 5).
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <perf-data folder>\n", argv[0]);
        return 2;
    }
    const std::string file = std::string(argv[1]) + "/big_gbk.txt";
    QApplication app(argc, argv);

    std::string bytes;
    if (!readFile(file, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    widget.resize(800, 600);
    widget.show();
    EditorAccess editor(widget, settings);
    TimeTree timeTree;
    ChunkSet chunks(editor, timeTree, settings);
    chunks.setChunkSize(128'000);

    std::printf("file: %s, %.1f MiB\n", file.c_str(), mib(static_cast<long long>(bytes.size())));

    // 1. load (the first run measures memory; the best of three is the time)
    const bool peakKnown = resetPeak();
    const long long before = statusBytes("VmRSS");
    auto start = Clock::now();
    chunks.load(bytes, TextEncoding::Ansi);
    double best = msSince(start);
    const long long peak = statusBytes("VmHWM");
    const long long after = statusBytes("VmRSS");
    for (int run = 0; run < 2; ++run) {
        start = Clock::now();
        chunks.load(bytes, TextEncoding::Ansi);
        best = std::min(best, msSince(start));
    }
    std::printf("ChunkSet::load        %8.0f ms  %6.1f MiB/s  %d chunks\n", best,
                bench::mibPerSecond(bytes.size(), best / 1000.0), chunks.count());
    if (peakKnown)
        std::printf("  memory added: peak %.1f MiB (%.2f x the file), held after %.1f MiB\n", mib(peak - before),
                    static_cast<double>(peak - before) / static_cast<double>(bytes.size()), mib(after - before));

    // 2. switching and joining
    for (const int a : {1, chunks.count() / 2, chunks.count() - 1}) {
        start = Clock::now();
        chunks.switchTo(a);
        std::printf("switchTo(%d)          %8.1f ms\n", a, msSince(start));
    }
    start = Clock::now();
    const std::string joined = TextCodec::encodeReplacing(chunks.joined(), TextEncoding::Ansi, 936).bytes;
    std::printf("joined() to GBK       %8.0f ms  %s\n", msSince(start),
                joined == bytes ? "(equals the file)" : "(DIFFERS from the file)");

    // 3. the reference conversion
    const double iconvSeconds = bench::timeCommand({"iconv", "-f", "GBK", "-t", "UTF-8"}, file, "/dev/null");
    if (iconvSeconds > 0)
        std::printf("iconv GBK->UTF-8      %8.0f ms  (load / iconv = %.2f)\n", iconvSeconds * 1000.0,
                    best / (iconvSeconds * 1000.0));
    return 0;
}
