// Rendering a 10 MiB Markdown text: our converter (as the pane runs it,
// GBK input, and with UTF-8 input) against `cmark-gfm` with the same
// extensions on the same text, alternating, medians of N runs. Wall times
// follow the machine's load; the CPU times (user + system) of the two
// commands are the fairer comparison on a shared machine.
//
// Usage: markdown_bench [runs=5]

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "preview/MarkdownFolder.h"
#include "support/BenchSupport.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

// A mixed Chinese and ASCII document: headings, paragraphs with emphasis
// and links, lists, task lists, tables, code blocks and quotes.
std::string makeMarkdown(std::size_t bytes) {
    std::string text;
    int section = 0;
    while (text.size() < bytes) {
        ++section;
        text += "## 第" + std::to_string(section) + "节 Markdown 性能测试\n\n";
        text += "这是一段**中文**正文，含有*强调*、~~删除线~~和链接 https://example.org/" + std::to_string(section) +
                " 以及 [说明](http://example.com/a?b=" + std::to_string(section) +
                ")。青篁笺的预览把文本交给转换器。\n\n";
        text += "- 第一项 item one\n- 第二项 `code` two\n  - 嵌套 nested\n- [x] 已完成的任务\n- [ ] 未完成的任务\n\n";
        text += "1. 有序一\n2. 有序二\n3. 有序三\n\n";
        text += "| 名称 | 数量 | 备注 |\n|---|---:|:---:|\n| 苹果 | 12 | 新鲜 |\n| 香蕉 | 7 | ~~过期~~ |\n\n";
        text += "> 引用的文字，quote text with <u>下划线</u>.\n\n";
        text += "```cpp\nint main() { return " + std::to_string(section) + "; }\n```\n\n";
    }
    return text;
}

struct CommandTimes {
    double wall = -1;
    double cpu = -1;  // user + system of the command
};

// Like bench::timeCommand, with the command's own CPU time from wait4.
CommandTimes timeCommand(const std::vector<std::string>& argv, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {bench::secondsSince(start), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path work = fs::temp_directory_path() / "qm-markdown-bench";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string utf8 = makeMarkdown(10u << 20);
    const std::string gbkInput = MarkdownFolder::converterInput(utf8);
    const std::string utf8Input = "\xEF\xBB\xBF" + utf8;
    const fs::path gbkFile = work / "gbk.md", utf8File = work / "utf8.md", plainFile = work / "plain.md";
    writeFileAtomic(gbkFile, gbkInput);
    writeFileAtomic(utf8File, utf8Input);
    writeFileAtomic(plainFile, utf8);
    std::printf("text: %.1f MiB UTF-8, %.1f MiB GBK\n", utf8.size() / 1048576.0, gbkInput.size() / 1048576.0);

    MarkdownFolder folder(work / "Markdown");
    folder.installConverter(QM_MARKDOWN_CONVERTER);
    // Measured, not limited: the pane itself gives up after kConverterTimeLimit.
    folder.setTimeLimit(std::chrono::minutes(5));
    const std::string ours = folder.converter().string();
    const std::vector<std::string> cmark = {
        "cmark-gfm", "--unsafe", "-e",       "table", "-e",        "strikethrough",   "-e",
        "autolink",  "-e",       "tasklist", "-e",    "tagfilter", plainFile.string()};

    std::vector<double> pane;
    // Wall and CPU seconds of each command, per run.
    std::vector<double> wall[3], cpu[3];
    const std::vector<std::string> commands[3] = {cmark,
                                                  {ours, gbkFile.string(), (work / "ours_gbk.html").string()},
                                                  {ours, utf8File.string(), (work / "ours_utf8.html").string()}};
    const std::string outputs[3] = {(work / "cmark.html").string(), "/dev/null", "/dev/null"};
    for (int run = 0; run < runs; ++run) {
        for (int c = 0; c < 3; ++c) {
            const CommandTimes times = timeCommand(commands[c], outputs[c]);
            wall[c].push_back(times.wall);
            cpu[c].push_back(times.cpu);
        }
        const auto start = std::chrono::steady_clock::now();
        const bool ok = folder.render(utf8);
        pane.push_back(ok ? bench::secondsSince(start) : -1);
    }
    const char* names[] = {"cmark-gfm", "ours (GBK)", "ours (UTF-8)", "pane render"};
    for (int c = 0; c < 4; ++c) {
        const std::vector<double>& list = c < 3 ? wall[c] : pane;
        if (std::any_of(list.begin(), list.end(), [](double s) { return s < 0; })) {
            std::fprintf(stderr, "a run of %s failed\n", names[c]);
            return 1;
        }
    }
    const double base = median(wall[0]), baseCpu = median(cpu[0]);
    std::printf("%-45s %8s %8s  %8s %8s\n", "", "wall s", "ratio", "CPU s", "ratio");
    const char* labels[] = {"cmark-gfm (same extensions, UTF-8 file)", "quillmere-markdown, GBK input",
                            "quillmere-markdown, UTF-8 input"};
    for (int c = 0; c < 3; ++c)
        std::printf("%-45s %8.3f %7.2fx  %8.3f %7.2fx\n", labels[c], median(wall[c]), median(wall[c]) / base,
                    median(cpu[c]), median(cpu[c]) / baseCpu);
    std::printf("%-45s %8.3f %7.2fx\n", "pane render (GBK check, write, run, link)", median(pane), median(pane) / base);
    fs::remove_all(work);
    return 0;
}
