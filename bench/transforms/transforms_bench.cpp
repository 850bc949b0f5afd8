// Throughput of the text transforms on a 10 MB GBK text, with the
// simplified-to-traditional conversion set against the `opencc -c s2t.json`
// command a user would otherwise run on the same text in UTF-8.
//
// Usage: transforms_bench [perf-data folder]  (default: the repo's perf-data,
// made by gen_perf_data.py; see CONTRIBUTING.md)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "transforms/TextTransforms.h"

extern char** environ;

namespace {

namespace tt = qm::TextTransforms;
using Clock = std::chrono::steady_clock;

constexpr size_t kTargetBytes = 10u * 1024 * 1024;
constexpr int kRuns = 3;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Best of kRuns, so that a busy shared machine disturbs the figure less.
double bestOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, seconds(start));
    }
    return best;
}

// The simplified prose repeated to 10 MiB of GBK, cut at a character boundary.
std::string tenMegabytesOfGbk(const std::string& utf8) {
    const std::string unit = qm::utf8ToAnsi(utf8);
    std::string text;
    while (text.size() < kTargetBytes) text += unit;
    size_t end = 0;
    while (end < kTargetBytes) end += qm::ansi::charLength(text, end);
    text.resize(end);
    return text;
}

// Runs a program from an argument vector and waits for it; false when it
// cannot be started or does not exit with 0.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void report(const char* what, size_t bytes, double secs) {
    std::printf("%-44s %8.1f ms  %8.1f MB/s\n", what, secs * 1000.0, bytes / secs / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dataDir = argc > 1 ? std::filesystem::path(argv[1]) : QM_PERF_DATA_DIR;
    std::string utf8;
    if (!qm::readFile(dataDir / "zh_simpl_10m.txt", utf8)) {
        std::fprintf(stderr, "missing %s; generate it with gen_perf_data.py (see CONTRIBUTING.md)\n",
                     (dataDir / "zh_simpl_10m.txt").c_str());
        return 1;
    }
    const std::string gbk = tenMegabytesOfGbk(utf8);
    const std::string sameTextUtf8 = qm::ansiToUtf8(gbk);
    std::printf("input: %zu bytes GBK (%zu bytes as UTF-8)\n\n", gbk.size(), sameTextUtf8.size());

    // Simplified to traditional, against the opencc command on the same text.
    auto start = Clock::now();
    std::string traditional = tt::SimplifiedToTraditional(gbk);
    report("SimplifiedToTraditional, first call (+table)", gbk.size(), seconds(start));
    const double ours = bestOf([&] { traditional = tt::SimplifiedToTraditional(gbk); });
    report("SimplifiedToTraditional", gbk.size(), ours);

    const auto scratch = std::filesystem::temp_directory_path() / ("qm_transforms_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    const auto in = scratch / "in.txt";
    const auto out = scratch / "out.txt";
    if (!qm::writeFileAtomic(in, sameTextUtf8)) {
        std::fprintf(stderr, "cannot write %s\n", in.c_str());
        return 1;
    }
    bool commandOk = true;
    const double command = bestOf([&] {
        commandOk = run({"opencc", "-c", "s2t.json", "-i", in.string(), "-o", out.string()}) && commandOk;
    });
    if (commandOk) {
        report("opencc -c s2t.json (UTF-8, whole process)", gbk.size(), command);
        std::printf("%-44s %8.1fx\n", "  opencc time / ours", command / ours);
    } else {
        std::printf("opencc command failed or missing\n");
    }
    std::filesystem::remove_all(scratch);

    std::printf("\n");
    std::string result;
    report("AppendPinyin", gbk.size(), bestOf([&] { result = tt::AppendPinyin(gbk); }));
    report("ToFullWidth", gbk.size(), bestOf([&] { result = tt::ToFullWidth(gbk); }));
    report("ToHalfWidth", gbk.size(), bestOf([&] { result = tt::ToHalfWidth(gbk); }));
    report("SimplifiedToMartian", gbk.size(), bestOf([&] { result = tt::SimplifiedToMartian(gbk); }));
    std::string encoded = tt::Base64Encode(gbk);
    report("Base64Encode", gbk.size(), bestOf([&] { encoded = tt::Base64Encode(gbk); }));
    report("Base64Decode (input size)", encoded.size(), bestOf([&] { result = tt::Base64Decode(encoded); }));
    std::string hex = tt::BytesToHexText(gbk);
    report("BytesToHexText", gbk.size(), bestOf([&] { hex = tt::BytesToHexText(gbk); }));
    report("HexTextToBytes (input size)", hex.size(), bestOf([&] { result = tt::HexTextToBytes(hex); }));
    return 0;
}
