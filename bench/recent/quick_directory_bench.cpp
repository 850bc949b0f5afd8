// The walk behind the quick-directory tree over one large favourite folder,
// in the steps the tree widget takes (batches of 32 entries until 15 ms
// have passed): the whole walk's time and rate, the number of steps and the
// longest one (the longest the window waits between two rounds of events).
// `find -L <folder>` over the same tree is timed for scale.
//
//   quick_directory_bench [folder]
// Without a folder, a tree of 400 folders x 250 files (100 000 files) is
// made in the temporary folder and removed afterwards.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "codec/TextCodec.h"
#include "recent/QuickDirectoryModel.h"
#include "support/BenchSupport.h"

using namespace qm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    fs::path folder;
    bool made = false;
    if (argc > 1) {
        folder = argv[1];
    } else {
        folder = fs::temp_directory_path() / ("qm-quickdir-bench-" + std::to_string(::getpid()));
        for (int d = 0; d < 400; ++d) {
            const fs::path sub = folder / ("目录" + std::to_string(d / 20)) / ("子" + std::to_string(d));
            fs::create_directories(sub);
            for (int f = 0; f < 250; ++f) std::ofstream(sub / ("文件" + std::to_string(f) + ".txt"));
        }
        made = true;
    }

    QuickDirectorySources sources;
    sources.favourites.push_back({1, utf8ToAnsi(folder.string())});
    QuickDirectoryBuilder builder(sources);
    const auto start = Clock::now();
    size_t steps = 0;
    double longestMs = 0;
    for (bool done = false; !done;) {
        const auto stepStart = Clock::now();
        while (!(done = builder.step(32)) && bench::secondsSince(stepStart) < 0.015) {
        }
        longestMs = std::max(longestMs, bench::secondsSince(stepStart) * 1000);
        ++steps;
    }
    const double seconds = bench::secondsSince(start);
    std::printf("walk: %zu entries, %zu nodes in %.3f s (%.0f entries/s), %zu steps, longest step %.1f ms\n",
                builder.examined(), builder.nodes().size(), seconds, builder.examined() / seconds, steps, longestMs);

    const double findSeconds = bench::timeCommand({"find", "-L", folder.string()}, "/dev/null", "/dev/null");
    std::printf("find -L: %.3f s (walk / find = %.2f)\n", findSeconds, seconds / findSeconds);

    if (made) fs::remove_all(folder);
    return 0;
}
