// The line tools' sort, the sequence check and the statistics on large texts.
//
// 1. Sorting 1,000,000 lines of mixed Chinese and Latin text in the pinyin
//    collation (LineCombiner::sortLines, split and join included), against
//    `LC_ALL=C.UTF-8 sort` on the same lines in a UTF-8 file: byte order, the
//    floor of what any sort can do. The goal is within 3 x that floor.
// 2. SequenceCheck (automatic rule) and TextStatistics (counts, sizes, the
//    two "字符:" boxes, and separately the ZIP sizes) on 10 MiB of the
//    simplified prose of gen_perf_data.py with a chapter number in front of
//    every (long) line, and on the first 10 MiB of its mixed text (short
//    lines). The goal is under 1 s each.
//
// Usage: tools_bench [perf-data folder]  (default: the repo's perf-data, made by
// python3 gen_perf_data.py perf-data; see CONTRIBUTING.md)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "support/BenchSupport.h"
#include "tools/LineCombiner.h"
#include "tools/SequenceCheck.h"
#include "tools/TextStatistics.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr size_t kLines = 1000000;
constexpr size_t kTenMiB = 10u * 1024 * 1024;

double bestOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, qm::bench::secondsSince(start));
    }
    return best;
}

// Lines of three to eight words, each a Chinese word or a Latin word, some
// with digits: what a list of titles, names or log entries looks like.
std::vector<std::string> mixedLines() {
    const char* const chinese[] = {"我们", "中国", "北京", "上海", "发展", "经济", "文化", "编辑", "阿姨", "爸爸",
                                   "长城", "重庆", "银行", "数据", "系统", "程序", "春天", "冬天", "音乐", "电影",
                                   "测试", "学校", "医院", "广州", "深圳", "汉字", "拼音", "排序", "窗口", "菜单"};
    const char* const latin[] = {"alpha", "Beta", "gamma", "Delta", "editor", "Linux", "qt", "zeta", "Omega", "file"};
    std::mt19937 random(20261214);
    std::vector<std::string> lines;
    lines.reserve(kLines);
    for (size_t i = 0; i < kLines; ++i) {
        std::string line;
        const int words = 3 + static_cast<int>(random() % 6);
        for (int w = 0; w < words; ++w) {
            if (w > 0 && random() % 3 == 0) line += ' ';
            const unsigned pick = random() % 10;
            if (pick < 6)
                line += chinese[random() % std::size(chinese)];
            else if (pick < 9)
                line += latin[random() % std::size(latin)];
            else
                line += std::to_string(random() % 1000);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void benchSort(const fs::path& work) {
    const std::vector<std::string> lines = mixedLines();
    std::string crlf, lf;
    for (const std::string& line : lines) {
        if (!crlf.empty()) crlf += "\r\n";
        crlf += line;
        lf += line;
        lf += '\n';
    }
    const fs::path input = work / "sort_input.txt";
    if (!qm::writeFileAtomic(input, lf)) {
        std::fprintf(stderr, "cannot write %s\n", input.c_str());
        return;
    }
    std::string sorted;
    const double ours = bestOf([&] { sorted = qm::LineCombiner::sortLines(crlf); });
    ::setenv("LC_ALL", "C.UTF-8", 1);
    double floor = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const double seconds = qm::bench::timeCommand({"sort"}, input.string(), (work / "sort_output.txt").string());
        if (seconds >= 0) floor = std::min(floor, seconds);
    }
    std::printf("sort %zu mixed lines (%.1f MiB UTF-8)\n", lines.size(), lf.size() / 1048576.0);
    std::printf("  LineCombiner::sortLines, pinyin collation : %7.3f s\n", ours);
    std::printf("  LC_ALL=C.UTF-8 sort (byte order, floor)    : %7.3f s\n", floor);
    std::printf("  ratio                                      : %7.2f x (goal <= 3)\n", ours / floor);
    std::printf("  first sorted line: %s\n", sorted.substr(0, sorted.find("\r\n")).c_str());
}

// The prose with CR LF lines, each led by its chapter number, cut to 10 MiB.
std::string numberedText(const fs::path& data) {
    std::string prose;
    if (!qm::readFile(data / "zh_simpl_10m.txt", prose)) return {};
    std::string text;
    text.reserve(kTenMiB + 1024);
    size_t from = 0;
    for (long long n = 1; text.size() < kTenMiB; ++n) {
        size_t end = prose.find('\n', from);
        if (end == std::string::npos) {
            from = 0;
            end = prose.find('\n');
        }
        std::string line = "第" + std::to_string(n) + "章 " + prose.substr(from, end - from);
        if (text.size() + line.size() + 2 > kTenMiB) break;
        if (!text.empty()) text += "\r\n";
        text += line;
        from = end + 1;
    }
    return text;
}

// The first 10 MiB of the mixed Chinese and ASCII source (short CR LF lines), as it is.
std::string mixedText(const fs::path& data) {
    std::string text;
    if (!qm::readFile(data / "mixed_utf8_src.txt", text)) return {};
    size_t end = std::min(text.size(), kTenMiB);
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

void benchAnalysis(const char* name, const std::string& text) {
    if (text.empty()) {
        std::fprintf(stderr, "no %s; run gen_perf_data.py first\n", name);
        return;
    }
    size_t numbered = 0, lineCount = 0;
    const double check = bestOf([&] {
        const auto rows = qm::SequenceCheck::run(text, {});
        lineCount = rows.size();
        const auto report = qm::SequenceCheck::report(rows);
        numbered =
            static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.sequence >= 0; }));
        (void)report;
    });
    qm::TextSizes sizes;
    std::int64_t total = 0, visible = 0, stops = 0, dots = 0;
    const double stats = bestOf([&] {
        total = qm::TextStatistics::totalCharacters(text);
        visible = qm::TextStatistics::visibleCharacters(text);
        stops = qm::TextStatistics::occurrences(text, "。");
        dots = qm::TextStatistics::occurrences(text, ".");
        sizes = qm::TextStatistics::sizes(text);
    });
    qm::TextSizes zipped;
    const double zip = bestOf([&] { zipped = qm::TextStatistics::zipSizes(text); });
    std::printf("analysis of %.2f MiB of %s (%zu of %zu lines numbered by the automatic rule)\n",
                text.size() / 1048576.0, name, numbered, lineCount);
    std::printf("  SequenceCheck, automatic rule, with report : %7.3f s (goal < 1)\n", check);
    std::printf("  TextStatistics, counts and sizes           : %7.3f s (goal < 1)\n", stats);
    std::printf("    total %lld, visible %lld, 。 %lld, . %lld; ANSI %lld, UTF-8 %lld, Unicode %lld bytes\n",
                static_cast<long long>(total), static_cast<long long>(visible), static_cast<long long>(stops),
                static_cast<long long>(dots), static_cast<long long>(sizes.ansi), static_cast<long long>(sizes.utf8),
                static_cast<long long>(sizes.unicode));
    std::printf("  TextStatistics, ZIP sizes of the 3 forms   : %7.3f s\n", zip);
    std::printf("    ZIP: ANSI %lld, UTF-8 %lld, Unicode %lld bytes\n", static_cast<long long>(zipped.ansi),
                static_cast<long long>(zipped.utf8), static_cast<long long>(zipped.unicode));
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path data = argc > 1 ? fs::path(argv[1]) : fs::path(QM_PERF_DATA_DIR);
    const fs::path work = fs::temp_directory_path() / "quillmere_tools_bench";
    fs::create_directories(work);
    benchSort(work);
    benchAnalysis("numbered prose", numberedText(data));
    benchAnalysis("mixed text", mixedText(data));
    fs::remove_all(work);
    return 0;
}
