// "搜索全部" without widgets -- every hit with its line number and its
// "前后文" context -- against `grep -o -P <pattern> file | wc -l` on the
// same UTF-8 file, in the same run.
//
//   search_all_bench <utf8 file> [more files...]
//
// Files of gen_perf_data.py: zh_simpl_10m.txt, and the first 10 MiB of
// mixed_utf8_src.txt (Chinese with ASCII digits and words), e.g.
//   head -c 10485760 mixed_utf8_src.txt > mixed_10m.txt

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "search/SearchAll.h"
#include "support/BenchSupport.h"

using namespace qm;

namespace {

struct CoreRun {
    double seconds = 0;
    size_t hits = 0;
    size_t contextBytes = 0;
};

CoreRun core(const std::string& text, const SearchQuery& query) {
    CoreRun run;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<SearchHit> hits = searchAll(text, query);
    // The list shows contexts only for rows on screen; computing every one
    // here is the upper bound (a copy of all rows to the clipboard).
    for (const SearchHit& hit : hits) run.contextBytes += searchContext(text, hit.start, hit.end).size();
    run.seconds = bench::secondsSince(start);
    run.hits = hits.size();
    return run;
}

// grep -o -P pattern file | wc -l, through a pipe of two processes.
double grepCount(const std::string& pattern, const std::string& file, size_t& count) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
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
    waitpid(grep, &status, 0);
    waitpid(wc, &status, 0);
    const double seconds = bench::secondsSince(start);
    std::string out;
    readFile(countFile, out);
    count = std::strtoull(out.c_str(), nullptr, 10);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_all_bench <utf8 file>...\n");
        return 2;
    }
    // LC_ALL=C.UTF-8 so that grep -P reads the file as UTF-8 characters.
    setenv("LC_ALL", "C.UTF-8", 1);
    std::printf("%-22s %-8s %6s %9s %11s %11s %9s\n", "file", "pattern", "MiB", "hits", "core ms", "grep|wc ms",
                "grep hits");
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!readFile(argv[i], text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        for (const auto& [pattern, regex] : std::vector<std::pair<std::string, bool>>{
                 {"天", false}, {"天", true}, {"[0-9]+", true}}) {
            CoreRun best;
            best.seconds = 1e9;
            for (int run = 0; run < 3; ++run) {
                CoreRun r = core(text, {pattern, regex, false});
                if (r.seconds < best.seconds) best = r;
            }
            double grepBest = 1e9;
            size_t grepHits = 0;
            for (int run = 0; run < 3; ++run) grepBest = std::min(grepBest, grepCount(pattern, argv[i], grepHits));
            std::printf("%-22s %-8s %6.1f %9zu %11.1f %11.1f %9zu%s\n", name.c_str(),
                        (pattern + (regex ? " re" : "")).c_str(), text.size() / 1048576.0, best.hits,
                        best.seconds * 1000, grepBest * 1000, grepHits, best.hits == grepHits ? "" : "  (!)");
        }
    }
    return 0;
}
