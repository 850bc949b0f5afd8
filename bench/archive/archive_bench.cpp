// The archive at the size it is made for and a little beyond: 5,000
// entries with 10 KB bodies. Times the operations behind the browser
// (classification, the rows of "全部" and of each time class, sorting) and
// both searches; the body search also records the longest gap between two
// progress reports, and `grep -rl` over the same body files runs in the
// same process run for comparison.
//
//   archive_bench [folder]
// Without a folder the archive is built under /dev/shm (or the temporary
// folder) and removed afterwards. Each figure is the median of 5 runs.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "archive/TextArchive.h"
#include "base/HeadlessPrompt.h"
#include "settings/IniFile.h"
#include "support/BenchSupport.h"

using namespace qm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kEntries = 5000;
constexpr size_t kBodyBytes = 10 * 1024;

template <class F>
double medianMs(F&& f, int runs = 5) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        ms.push_back(bench::secondsSince(start) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

std::string makeBody(std::mt19937& random) {
    // GBK text with ASCII words between, like a saved note.
    static const char* const pieces[] = {"\xd6\xd0\xce\xc4", "\xb2\xe2\xca\xd4", "\xce\xc4\xb1\xbe", " note ",
                                         " Linux ",          "\xa3\xac",         "\xa1\xa3\r\n",     " data 2024 "};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::string body;
    body.reserve(kBodyBytes + 16);
    while (body.size() < kBodyBytes) body += pieces[pick(random)];
    body.resize(kBodyBytes);
    if (static_cast<unsigned char>(body.back()) >= 0x80) body.back() = '.';
    return body;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path home;
    bool made = false;
    if (argc > 1) {
        home = argv[1];
    } else {
        const fs::path shm = "/dev/shm";
        home = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
               ("qm-archive-bench-" + std::to_string(::getpid()));
        made = true;
    }
    fs::create_directories(home);
    IniFile habits(home / "Habit.ini");
    HeadlessPrompt prompt;
    const ArchiveTime now{2024, 5, 15, 12, 0, 0};
    TextArchive archive(home, habits, prompt, [&] { return now; });
    if (!archive.open()) {
        std::fprintf(stderr, "cannot open the archive in %s\n", home.c_str());
        return 1;
    }

    std::mt19937 random(17);
    const int existing = archive.count();
    if (existing < kEntries) {
        std::uniform_int_distribution<long long> age(0, 90LL * 86400);
        const auto start = Clock::now();
        for (int i = existing; i < kEntries; ++i) {
            std::string body = makeBody(random);
            if (i == kEntries - 1) {  // one body, late in the table, at a character boundary
                size_t at = 0;
                while (at < body.size() / 2) at += static_cast<unsigned char>(body[at]) >= 0x80 ? 2 : 1;
                body.replace(at, 9, "needle-42");
            }
            const std::string tags = "tag" + std::to_string(i % 40) + "|group" + std::to_string(i % 7);
            if (archive.addEntry("entry " + std::to_string(i), i % 4, i % 10, body, tags,
                                 now.plusSeconds(-age(random))) < 0) {
                std::fprintf(stderr, "add %d failed\n", i);
                return 1;
            }
        }
        const double s = bench::secondsSince(start);
        std::printf("built %d entries in %.1f s (%.2f ms per add) in %s\n", kEntries - existing, s,
                    s * 1000 / (kEntries - existing), home.c_str());
    }

    ArchiveClassification cls;
    std::printf("classify:                 %8.2f ms\n", medianMs([&] { cls = archive.classify(); }));
    size_t rowCount = 0;
    const double allMs = medianMs([&] { rowCount = archive.allRows().size(); });
    std::printf("rows of 全部:             %8.2f ms (%zu rows)\n", allMs, rowCount);
    const char* names[] = {"今天", "昨天", "前天", "本周", "本月", "之前"};
    for (int k = 0; k < kTimeClassCount; ++k) {
        size_t n = 0;
        const double ms = medianMs([&] { n = archive.rows(cls.timeClasses[k]).size(); });
        std::printf("rows of %s:               %8.2f ms (%zu rows)\n", names[k], ms, n);
    }
    const std::vector<ArchiveRow> all = archive.allRows();
    for (int column = 1; column <= 5; ++column)
        std::printf("sort column %d:            %8.2f ms\n", column,
                    medianMs([&] { TextArchive::sortRows(all, column, column % 2 == 0); }));
    const double nameMs = medianMs([&] { archive.search("ENTRY 4321", {true, true, true, false}); });
    std::printf("name search:              %8.2f ms (%zu found)\n", nameMs, archive.lastSearch().ids.size());

    double longestGapMs = 0;
    int reports = 0;
    const double bodyMs = medianMs([&] {
        auto last = Clock::now();
        archive.search("needle-42", {true, true, true, true}, [&](int) {
            const auto t = Clock::now();
            longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(t - last).count());
            last = t;
            ++reports;
            return true;
        });
    });
    std::printf("body search:              %8.2f ms (%zu found, %d progress reports per run, longest gap %.3f ms)\n",
                bodyMs, archive.lastSearch().ids.size(), reports / 5, longestGapMs);
    const std::string box = (archive.folder() / "box").string();
    const double grepMs = medianMs([&] {
        bench::timeCommand({"grep", "-rl", "needle-42", box}, "/dev/null", "/dev/null");
    });
    std::printf("grep -rl, same bodies:    %8.2f ms   body search / grep = %.2f\n", grepMs, bodyMs / grepMs);

    if (made) {
        archive.close();
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    return 0;
}
