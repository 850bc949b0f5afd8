// Scans of hostile expressions: how long a whole scan runs before its
// budget or the engine's limit stops it (and at which line), how soon a
// cancel set from another thread ends a running scan (the window's "取消"
// and its close button; a window answers its close at once and its scan
// ends this much later), and the long run of a repeated group that needs
// a larger JIT stack -- each next to `perl -0777` on the same text.
//
//   scan_stop_bench [folder for the generated texts, default /tmp]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/FileIO.h"
#include "search/RegexDialect.h"
#include "support/BenchSupport.h"

using namespace qm;

namespace {

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

struct Case {
    const char* name;
    std::string text;
    const char* expression;
};

// Perl counting the same matches over the whole text (-0777), as a
// reference for the time and the count; "-" when perl gave up or failed.
std::string perlCount(const std::string& file, const char* expression, double& seconds) {
    const std::string script = std::string("my $n = () = /") + expression + "/gmsi; print $n;";
    seconds = bench::timeCommand({"perl", "-CSD", "-0777", "-ne", script}, file, file + ".perl");
    std::string out;
    if (seconds < 0 || !readFile(file + ".perl", out)) return "-";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const std::vector<Case> cases = {
        {"every line costs", repeated(std::string(21, 'a') + "!\n", 1000), "(a+)+$|!"},
        {"one line too many", std::string(30, 'a') + "b\nxyz aaa\n", "(a+)+$"},
        {"long group run", "x" + repeated("ab", 100000) + "c\n第一章 abc\n", "(?:a|b)*c"},
    };
    std::printf("%-18s %9s | %-34s | %-14s\n", "case", "KiB", "ours: ms, matches, end", "perl: ms, matches");
    for (const Case& c : cases) {
        const std::string file = folder + "/scan_stop_bench.txt";
        if (!writeFileAtomic(file, c.text)) return 1;
        const RegexDialect regex(c.expression);
        size_t matches = 0;
        const auto start = std::chrono::steady_clock::now();
        const ScanOutcome outcome = regex.forEachMatch(c.text, [&](const RegexSpan&) {
            ++matches;
            return true;
        });
        const double ours = bench::secondsSince(start);
        const std::string end =
            outcome.finished() ? std::string("whole text") : tooComplexMessage(c.text, outcome.offset);
        double perlSeconds = 0;
        const std::string perl = perlCount(file, c.expression, perlSeconds);
        std::printf("%-18s %9.1f | %7.0f %6zu  %-18s | %7.0f %6s\n", c.name, c.text.size() / 1024.0, ours * 1000,
                    matches, end.c_str(), perlSeconds * 1000, perl.c_str());
    }

    // A cancel set while the engine is inside the costly lines.
    std::printf("\n== cancel latency (\"(a+)+$|!\" over 1,000 costly lines), ms from the flag to the scan's end\n");
    const std::string text = repeated(std::string(21, 'a') + "!\n", 1000);
    for (const int after : {50, 200, 800}) {
        std::atomic<bool> cancel = false;
        std::chrono::steady_clock::time_point ended;
        ScanOutcome outcome;
        std::thread scan([&] {
            ScanGuard guard(text.size(), &cancel);
            outcome = RegexDialect("(a+)+$|!").forEachMatch(text, guard, [](const RegexSpan&) { return true; });
            ended = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        const auto flagged = std::chrono::steady_clock::now();
        cancel = true;
        scan.join();
        std::printf("cancel after %4d ms: ended %6.1f ms later (%s)\n", after,
                    std::chrono::duration<double, std::milli>(ended - flagged).count(),
                    outcome.end == ScanEnd::Cancelled ? "cancelled" : "already over");
    }
    return 0;
}
