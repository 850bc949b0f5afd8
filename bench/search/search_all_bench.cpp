// "搜索全部" without widgets -- every hit with its line number and its
// "前后文" context -- against `grep -o -P <pattern> file | wc -l` on the
// same UTF-8 file, in the same run.
//
//   search_all_bench <utf8 file> [more files...]
//
// Files of gen_perf_data.py: zh_simpl_10m.txt, and the first 10 MiB of
// mixed_utf8_src.txt (Chinese with ASCII digits and words), e.g.
//   head -c 10485760 mixed_utf8_src.txt > mixed_10m.txt

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "search/SearchAll.h"
#include "support/BenchSupport.h"

using namespace qm;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double childSeconds(const rusage& r) {
    return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
}

struct CoreRun {
    double seconds = 0;
    double cpu = 0;
    size_t hits = 0;
    size_t contextBytes = 0;
};

CoreRun core(const std::string& text, const SearchQuery& query) {
    CoreRun run;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    const std::vector<SearchHit> hits = searchAll(text, query);
    // The list shows contexts only for rows on screen; computing every one
    // here is the upper bound (a copy of all rows to the clipboard).
    for (const SearchHit& hit : hits) run.contextBytes += searchContext(text, hit.start, hit.end).size();
    run.seconds = bench::secondsSince(start);
    run.cpu = cpuSeconds() - cpuStart;
    run.hits = hits.size();
    return run;
}

// grep -o -P pattern file | wc -l, through a pipe of two processes.
struct ToolRun {
    double seconds = 0;
    double cpu = 0;  // user + system of grep and wc together
};

ToolRun grepCount(const std::string& pattern, const std::string& file, size_t& count) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    const std::string countFile = "/tmp/search_all_bench_count.txt";
    const auto start = std::chrono::steady_clock::now();
    pid_t grep = 0, wc = 0;
    {
        posix_spawn_file_actions_t a;
        posix_spawn_file_actions_init(&a);
        posix_spawn_file_actions_adddup2(&a, fds[1], 1);
        posix_spawn_file_actions_addclose(&a, fds[0]);
        std::vector<std::string> argv = {"grep", "-o", "-P", pattern, file};
        std::vector<char*> args;
        for (auto& s : argv) args.push_back(s.data());
        args.push_back(nullptr);
        posix_spawnp(&grep, "grep", &a, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&a);
    }
    {
        posix_spawn_file_actions_t a;
        posix_spawn_file_actions_init(&a);
        posix_spawn_file_actions_adddup2(&a, fds[0], 0);
        posix_spawn_file_actions_addclose(&a, fds[1]);
        posix_spawn_file_actions_addopen(&a, 1, countFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char wcName[] = "wc", l[] = "-l";
        char* args[] = {wcName, l, nullptr};
        posix_spawnp(&wc, "wc", &a, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&a);
    }
    close(fds[0]);
    close(fds[1]);
    int status = 0;
    rusage grepUsage{}, wcUsage{};
    wait4(grep, &status, 0, &grepUsage);
    wait4(wc, &status, 0, &wcUsage);
    const ToolRun run{bench::secondsSince(start), childSeconds(grepUsage) + childSeconds(wcUsage)};
    std::string out;
    readFile(countFile, out);
    count = std::strtoull(out.c_str(), nullptr, 10);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_all_bench <utf8 file>...\n");
        return 2;
    }
    // LC_ALL=C.UTF-8 so that grep -P reads the file as UTF-8 characters.
    setenv("LC_ALL", "C.UTF-8", 1);
    // Wall time and CPU time (user + system), best of 5 each: on a busy
    // machine the CPU time is the steadier figure.
    std::printf("%-18s %-10s %5s %8s %9s %9s %11s %11s %9s\n", "file", "pattern", "MiB", "hits", "core ms", "core cpu",
                "grep|wc ms", "grep|wc cpu", "grep hits");
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!readFile(argv[i], text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        for (const auto& [pattern, regex] :
             std::vector<std::pair<std::string, bool>>{{"天", false}, {"天", true}, {"[0-9]+", true}}) {
            CoreRun best{1e9, 1e9};
            ToolRun grepBest{1e9, 1e9};
            size_t grepHits = 0;
            for (int run = 0; run < 5; ++run) {
                const CoreRun r = core(text, {pattern, regex, false});
                best.seconds = std::min(best.seconds, r.seconds);
                best.cpu = std::min(best.cpu, r.cpu);
                best.hits = r.hits;
                const ToolRun g = grepCount(pattern, argv[i], grepHits);
                grepBest.seconds = std::min(grepBest.seconds, g.seconds);
                grepBest.cpu = std::min(grepBest.cpu, g.cpu);
            }
            std::printf("%-18s %-10s %5.1f %8zu %9.1f %9.1f %11.1f %11.1f %9zu%s\n", name.c_str(),
                        (pattern + (regex ? " (re)" : "")).c_str(), text.size() / 1048576.0, best.hits,
                        best.seconds * 1000, best.cpu * 1000, grepBest.seconds * 1000, grepBest.cpu * 1000, grepHits,
                        best.hits == grepHits ? "" : "  (!)");
        }
    }
    return 0;
}
