// "文件批量处理" plain replace of one word over 1,000 files of 100 KB of
// Chinese text, half GBK and half UTF-8 with a mark, against `perl -pi -e`
// on a copy of the same files, in the same run. Perl works on bytes, so it
// gets the word in each file's encoding (one run per half); we get it once
// and decode each file. Both results are compared file by file.
//
//   file_batch_bench [folder] [files] [KB per file]
//
// The folder (default: the system temp folder) gets two work folders,
// removed afterwards. Our writes are atomic and flushed to disk; perl's are
// neither, so the comparison is also run with perl followed by `sync`.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "support/BenchSupport.h"
#include "tools/FileBatchJob.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

double userSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6;
}
double systemSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_stime.tv_sec + r.ru_stime.tv_usec / 1e6;
}

// Wall and CPU seconds of a program run with an argument vector.
std::pair<double, double> run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return {-1, -1};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = bench::secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, -1};
    return {wall, usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                      usage.ru_stime.tv_usec / 1e6};
}

// Common characters (all in GB2312), none of them part of the word or its replacement.
const char* const kPool =
    "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行"
    "学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然"
    "前外天"
    "政四日那社义事平形相全表间样与关各重新线内正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情"
    "者最立代"
    "想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根"
    "论运农指";

std::string hex(const std::string& bytes) {
    std::string out;
    char buffer[8];
    for (const unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
        out += buffer;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    const size_t kilobytes = argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 100;
    setenv("LC_ALL", "C", 1);

    const std::string find = "数据", replacement = "资料";
    std::vector<std::string> pool;
    for (const char* p = kPool; *p;) {
        const int length = (static_cast<unsigned char>(*p) >= 0xE0) ? 3 : 1;
        pool.emplace_back(p, length);
        p += length;
    }
    // Lines of 40 characters, a third of them with the word, until each
    // form holds the size asked for.
    std::mt19937 random(20);
    std::string gbkFile, marked = "\xEF\xBB\xBF";
    const size_t size = kilobytes * 1024;
    while (gbkFile.size() < size || marked.size() < size) {
        std::string line;
        for (int i = 0; i < 40; ++i) line += pool[random() % pool.size()];
        if (random() % 3 == 0) line += find;
        line += "\r\n";
        if (gbkFile.size() < size)
            gbkFile += TextCodec::encode(line, TextEncoding::Ansi, 936, EncodingStrategy::Strict).bytes;
        if (marked.size() < size) marked += line;
    }

    const fs::path ours = base / "qm-batch-bench-ours", perls = base / "qm-batch-bench-perl";
    fs::remove_all(ours);
    fs::remove_all(perls);
    fs::create_directories(ours);
    fs::create_directories(perls);
    std::vector<fs::path> files;
    std::vector<std::string> perlGbk = {"perl", "-pi", "-e",
                                        "s/" + hex(utf8ToAnsi(find)) + "/" + hex(utf8ToAnsi(replacement)) + "/g"};
    std::vector<std::string> perlUtf8 = {"perl", "-pi", "-e", "s/" + hex(find) + "/" + hex(replacement) + "/g"};
    size_t totalBytes = 0;
    for (int i = 0; i < count; ++i) {
        const bool isGbk = i % 2 == 0;
        const std::string name = std::to_string(i) + ".txt";
        const std::string& bytes = isGbk ? gbkFile : marked;
        writeFileAtomic(ours / name, bytes);
        writeFileAtomic(perls / name, bytes);
        files.push_back(ours / name);
        (isGbk ? perlGbk : perlUtf8).push_back((perls / name).string());
        totalBytes += bytes.size();
    }
    run({"sync"});

    FileBatchOptions options;
    options.find = find;
    options.replacement = replacement;
    const auto start = std::chrono::steady_clock::now();
    const double userBefore = userSeconds(), systemBefore = systemSeconds();
    const FileBatchOutcome outcome = FileBatchJob(options, files).run();
    const double oursWall = bench::secondsSince(start);
    const double oursUser = userSeconds() - userBefore, oursSystem = systemSeconds() - systemBefore;

    const auto [gbkWall, gbkCpu] = run(perlGbk);
    const auto [utf8Wall, utf8Cpu] = run(perlUtf8);
    const auto syncStart = std::chrono::steady_clock::now();
    run({"sync"});
    const double syncWall = bench::secondsSince(syncStart);

    size_t differing = 0;
    for (int i = 0; i < count; ++i) {
        std::string a, b;
        const std::string name = std::to_string(i) + ".txt";
        if (!readFile(ours / name, a) || !readFile(perls / name, b) || a != b) ++differing;
    }
    std::printf("%d files, %.1f MiB (half GBK, half UTF-8 with a mark), replace %s by %s\n", count,
                totalBytes / 1048576.0, find.c_str(), replacement.c_str());
    std::printf("ours:     %8.0f ms wall %8.0f ms cpu (%.0f user, %.0f system)  (%zu files rewritten, %zu messages)\n",
                oursWall * 1000, (oursUser + oursSystem) * 1000, oursUser * 1000, oursSystem * 1000, outcome.replaced,
                outcome.messages.size());
    std::printf("perl -pi: %8.0f ms wall %8.0f ms cpu  (two runs, one per encoding)\n", (gbkWall + utf8Wall) * 1000,
                (gbkCpu + utf8Cpu) * 1000);
    std::printf("perl -pi then sync: %8.0f ms wall\n", (gbkWall + utf8Wall + syncWall) * 1000);
    std::printf("files differing from perl's: %zu\n", differing);
    fs::remove_all(ours);
    fs::remove_all(perls);
    return differing == 0 ? 0 : 1;
}
