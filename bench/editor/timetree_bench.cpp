// Memory and time of the time tree's snapshots: 50 snapshots of a 10 MB
// Chinese text with a small edit between each, as typing produces them.
// Whole copies would take 50 x 10 MB; the ring shares what the snapshots
// have in common.
//
// Usage: timetree_bench [UTF-8 text file]  (default: the repo's
// perf-data/zh_simpl_10m.txt made by gen_perf_data.py; a built-in text of
// the same size when that is missing)

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "editor/TimeTree.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSnapshots = 50;
constexpr double kMiB = 1024.0 * 1024.0;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Heap bytes in use, including the large blocks malloc maps on their own.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t peakRss() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

size_t currentRss() {
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

std::string builtInText() {
    static const char* const words[] = {"时间", "编辑", "文档", "保存", "汉字", "青篁笺", "经济", "发展", "，", "。"};
    std::mt19937 rng(1);
    std::string text;
    int onLine = 0;
    while (text.size() < 10u * 1024 * 1024) {
        text += words[rng() % std::size(words)];
        if (++onLine == 30) {
            text += "\n";
            onLine = 0;
        }
    }
    return text;
}

// A random place on a UTF-8 character boundary.
size_t boundaryNear(const std::string& text, size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The editor as far as a restore needs it.
class BufferEditor : public qm::TimeTreeEditor {
public:
    std::string text;
    long long caret = 0;
    std::string utf8Text() const override { return text; }
    long long caretBytePosition() const override { return caret; }
    int firstVisibleLine() const override { return 0; }
    void replaceTextWithoutBookkeeping(std::string_view utf8) override { text.assign(utf8); }
    void focus() override {}
    void scrollDownLines(int) override {}
    void setCaretBytePosition(long long position) override { caret = position; }
    void undo() override {}
    void redo() override {}
    void setSavePoint() override {}
};

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : QM_PERF_DATA_DIR "/zh_simpl_10m.txt";
    std::string text;
    const bool fromFile = qm::readFile(path, text) && !text.empty();
    if (!fromFile) text = builtInText();
    std::printf("text: %.1f MiB UTF-8 (%s), %d snapshots, one small edit between each\n", text.size() / kMiB,
                fromFile ? path.c_str() : "built-in", kSnapshots);

    qm::TimeTree tree(kSnapshots);
    tree.setSavePointModeSource([] { return false; });

    text.reserve(text.size() + 1024 * 1024);  // the edits below must not grow the working copy
    const size_t heapBefore = heapInUse();
    const size_t rssBefore = currentRss();

    std::mt19937 rng(42);
    std::vector<double> pushTimes;
    for (int i = 0; i < kSnapshots; ++i) {
        if (i > 0) {
            // A typed character, and now and then a deleted one.
            const size_t at = boundaryNear(text, rng() % text.size());
            text.insert(at, "改");
            if (i % 5 == 0) {
                const size_t from = boundaryNear(text, rng() % text.size());
                size_t to = from + 1;
                while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
                text.erase(from, to - from);
            }
        }
        const auto start = Clock::now();
        tree.push(text, static_cast<long long>(i), 0);
        pushTimes.push_back(millisecondsSince(start));
    }

    const size_t heapUsed = heapInUse() - heapBefore;
    const size_t rssAfter = currentRss();

    std::vector<double> later(pushTimes.begin() + 1, pushTimes.end());
    std::sort(later.begin(), later.end());
    std::printf("push: first (whole text) %.2f ms; later ones median %.2f ms, max %.2f ms\n", pushTimes.front(),
                later[later.size() / 2], later.back());
    std::printf("heap held by the ring: %.1f MiB = %.2f x the text (whole copies: %.1f MiB)\n", heapUsed / kMiB,
                static_cast<double>(heapUsed) / static_cast<double>(text.size()), kSnapshots * text.size() / kMiB);
    std::printf("distinct text bytes held: %.1f MiB\n", tree.storedBytes() / kMiB);
    std::printf(
        "resident memory: %.1f MiB before the pushes (the text), %.1f MiB after "
        "(+%.1f MiB); process peak (ru_maxrss) %.1f MiB\n",
        rssBefore / kMiB, rssAfter / kMiB, (rssAfter - rssBefore) / kMiB, peakRss() / kMiB);

    // For scale: what one plain copy of the text costs on this machine
    // (fresh pages included), the least a whole-text snapshot can cost.
    const auto copyStart = Clock::now();
    std::string copy(text);
    const double copyMs = millisecondsSince(copyStart);
    std::printf("one plain copy of the %zu bytes, for scale: %.2f ms\n", copy.size(), copyMs);

    BufferEditor editor;
    const auto start = Clock::now();
    tree.back(editor);  // from slot 1 back to the end of the lap: slot 50
    const double restoreMs = millisecondsSince(start);
    const bool exact = editor.text == text;
    std::printf(
        "restore one snapshot (joins the pieces, the editor copies them): %.2f ms; "
        "restored text byte-identical: %s\n",
        restoreMs, exact ? "yes" : "NO");
    return exact ? 0 : 1;
}
