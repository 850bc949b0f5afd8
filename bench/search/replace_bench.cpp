// Regex replace-all of [0-9]+ by <%原文%> (variables on) on a UTF-8 file,
// against perl -CSD -pe 's/[0-9]+/<$&>/g' and sed -E 's/[0-9]+/<&>/g' on the
// same file, in the same run; each result is checked against perl's.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: replace_bench <utf8 file>...\n");
        return 2;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    std::printf("%-18s %5s %9s | %-12s %-12s %-12s (ms wall / ms cpu, best of 5)\n", "file", "MiB", "matches", "ours",
                "perl", "sed -E");
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!readFile(argv[i], text)) return 1;
        ReplaceOptions options;
        options.regex = true;
        options.variables = true;
        Timing ours, perl, sed;
        std::string result;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = cpuSeconds();
            result = ReplaceEngine::replaceAll(text, "[0-9]+", "<%原文%>", options);
            ours.keepBest(bench::secondsSince(start), cpuSeconds() - cpu);
            auto [pw, pc] = runTool({"perl", "-CSD", "-pe", "s/[0-9]+/<$&>/g"}, argv[i], "/tmp/replace_bench_perl.txt");
            perl.keepBest(pw, pc);
            auto [sw, sc] = runTool({"sed", "-E", "s/[0-9]+/<&>/g"}, argv[i], "/tmp/replace_bench_sed.txt");
            sed.keepBest(sw, sc);
        }
        std::string perlResult;
        readFile("/tmp/replace_bench_perl.txt", perlResult);
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("%-18s %5.1f %9zu | %5.0f / %-5.0f %5.0f / %-5.0f %5.0f / %-5.0f%s\n", name.c_str(),
                    text.size() / 1048576.0, ReplaceEngine::countMatches(text, "[0-9]+"), ours.wall * 1000,
                    ours.cpu * 1000, perl.wall * 1000, perl.cpu * 1000, sed.wall * 1000, sed.cpu * 1000,
                    result == perlResult ? "" : "  (!) differs from perl");
    }
    return 0;
}
