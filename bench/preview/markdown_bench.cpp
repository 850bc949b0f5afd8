// Rendering a 10 MiB Markdown text: our converter (as the pane runs it,
// GBK input, and with UTF-8 input) against `cmark-gfm` with the same
// extensions on the same text, alternating, medians of N runs.
//
// Usage: markdown_bench [runs=5]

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

    std::vector<double> oursGbk, oursUtf8, pane, reference;
    for (int run = 0; run < runs; ++run) {
        reference.push_back(bench::timeCommand(cmark, "/dev/null", (work / "cmark.html").string()));
        oursGbk.push_back(
            bench::timeCommand({ours, gbkFile.string(), (work / "ours_gbk.html").string()}, "/dev/null", "/dev/null"));
        oursUtf8.push_back(bench::timeCommand({ours, utf8File.string(), (work / "ours_utf8.html").string()},
                                              "/dev/null", "/dev/null"));
        const auto start = std::chrono::steady_clock::now();
        const bool ok = folder.render(utf8);
        pane.push_back(ok ? bench::secondsSince(start) : -1);
    }
    const char* names[] = {"cmark-gfm", "ours (GBK)", "ours (UTF-8)", "pane render"};
    int which = 0;
    for (const auto* list : {&reference, &oursGbk, &oursUtf8, &pane}) {
        if (std::any_of(list->begin(), list->end(), [](double s) { return s < 0; })) {
            std::fprintf(stderr, "a run of %s failed\n", names[which]);
            return 1;
        }
        ++which;
    }
    const double base = median(reference);
    std::printf("cmark-gfm (same extensions, UTF-8 file)      %8.3f s\n", base);
    std::printf("quillmere-markdown, GBK input                %8.3f s  %.2f x\n", median(oursGbk),
                median(oursGbk) / base);
    std::printf("quillmere-markdown, UTF-8 input              %8.3f s  %.2f x\n", median(oursUtf8),
                median(oursUtf8) / base);
    std::printf("pane render (GBK check, write, run, link)    %8.3f s  %.2f x\n", median(pane), median(pane) / base);
    fs::remove_all(work);
    return 0;
}
