// What keeping the live backup costs, by text size, through the writer the
// window uses: the window thread's share (LiveBackupWriter::submit, the copy
// of the text into a recycled buffer; the first round pays for a fresh
// buffer) and the writer thread's (the atomic, flushed write), into a
// folder on the disk given. These figures set LiveBackupSchedule's waits
// and are why the write runs on a thread of its own.
//
//   live_backup_bench [folder]   (default: a folder in the system temp folder)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backup/LiveBackupWriter.h"
#include "support/BenchSupport.h"

using namespace qm;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "qm_live_backup_bench";
    std::filesystem::create_directories(folder);

    const std::string line = "青篁笺实时备份的测试文字，一行大约六十个字节。\r\n";
    std::printf("%12s %16s %16s %12s %8s\n", "text bytes", "first copy ms", "copy ms (UI)", "write ms", "MiB/s");
    for (std::size_t size : {std::size_t{16} << 10, std::size_t{256} << 10, std::size_t{1} << 20, std::size_t{10} << 20,
                             std::size_t{100} << 20}) {
        std::string text;
        text.reserve(size + line.size());
        while (text.size() < size) text += line;
        LiveBackupWriter writer{folder / "Live_backup_实时备份.txt"};
        std::vector<double> copyMs, writeMs;
        const int rounds = size >= (std::size_t{10} << 20) ? 6 : 21;
        for (int i = 0; i < rounds; ++i) {
            const auto start = Clock::now();
            writer.submit(text);
            copyMs.push_back(bench::secondsSince(start) * 1000.0);
            writer.drain();
            writeMs.push_back(bench::secondsSince(start) * 1000.0 - copyMs.back());
        }
        const double first = copyMs.front();
        copyMs.erase(copyMs.begin());
        const double write = median(writeMs);
        std::printf("%12zu %16.2f %16.2f %12.2f %8.0f\n", text.size(), first, median(copyMs), write,
                    bench::mibPerSecond(text.size(), write / 1000.0));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
