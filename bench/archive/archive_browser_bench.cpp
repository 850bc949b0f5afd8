// The archive browser "Zerva库" over 5,000 entries, offscreen: opening the
// window (classification, tree, restored node), clicking each tree node
// (rows listed and painted) and sorting each column both ways. Each action
// is timed from the call to the end of the repaint it causes; the budget is
// 100 ms per action.
//
//   QT_QPA_PLATFORM=offscreen archive_browser_bench [folder]
// Without a folder the archive is built under /dev/shm (or the temporary
// folder) and removed afterwards.

#include <unistd.h>

#include <QApplication>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "archive/ArchiveBrowserModel.h"
#include "archive/TextArchive.h"
#include "base/FileDialogPort.h"
#include "base/HeadlessPrompt.h"
#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"
#include "settings/HabitStore.h"
#include "support/BenchSupport.h"
#include "ui/ArchiveBrowser.h"

using namespace qm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kEntries = 5000;

class NoClipboard : public ClipboardPort {
public:
    bool hasText() override { return false; }
    std::string text() override { return {}; }
    void setText(std::string_view) override {}
    std::string contentAsPlainText() override { return {}; }
};

// A file dialog whose every request returns an empty optional, as if each dialog were cancelled,
// so no browser action in this run ever opens or saves a file.
class NoFiles : public FileDialogPort {
public:
    std::optional<fs::path> openFile(std::string_view, std::string_view) override { return {}; }
    std::optional<fs::path> saveFile(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::optional<fs::path> chooseFolder(std::string_view) override { return {}; }
};

// Milliseconds from start to now as a double, so sub-millisecond actions still show a figure.
double ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the queued events first so the action's posted work is done, then repaints both viewports
// synchronously; every timing below therefore ends after the list and the tree have been painted,
// not when a later event loop turn would paint them.
void settle(ArchiveBrowser& browser) {
    QApplication::processEvents();
    browser.list()->viewport()->repaint();
    browser.tree()->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fs::path home;
    bool made = false;
    if (argc > 1) {
        home = argv[1];
    } else {
        const fs::path shm = "/dev/shm";
        // Each process gets its own folder name through its pid, so two runs at once do not share
        // an archive.
        home = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
               ("qm-browser-bench-" + std::to_string(::getpid()));
        made = true;
    }
    fs::create_directories(home);
    HabitStore habits(home / "Habit.ini");
    HeadlessPrompt prompt;
    const ArchiveTime now{2024, 5, 15, 12, 0, 0};
    // The clock lambda always returns the same fixed time, so entries fall into the same time
    // classes in every run.
    TextArchive archive(home, habits.file(), prompt, [&] { return now; });
    if (!archive.open()) {
        std::fprintf(stderr, "cannot open the archive in %s\n", home.c_str());
        return 1;
    }
    std::mt19937 random(17);
    // Only the missing entries are added, so a folder passed on the command line is built once and
    // reused. Entry i gets a body of 200 + (i % 50) * 40 bytes of one letter: for i = 7 that is
    // 480 bytes of 'h'.
    if (archive.count() < kEntries) {
        std::uniform_int_distribution<long long> age(0, 90LL * 86400);
        const auto start = Clock::now();
        for (int i = archive.count(); i < kEntries; ++i) {
            const std::string body(200 + static_cast<size_t>(i % 50) * 40, static_cast<char>('a' + i % 26));
            const std::string tags = "tag" + std::to_string(i % 40) + "|group" + std::to_string(i % 7);
            // A negative result from addEntry is a failure and ends the run with 1.
            if (archive.addEntry("entry " + std::to_string(i), i % 10, i % 10, body, tags,
                                 now.plusSeconds(-age(random))) < 0)
                return 1;
        }
        std::printf("built %d entries in %.1f s\n", kEntries, bench::secondsSince(start));
    }
    // Folder f receives ids 1 + f, 6 + f, 11 + f and so on up to kEntries: folder 0 gets 1, 6, …,
    // 4996 and folder 4 gets 5, …, 5000, 1000 ids each, so the five folders split the ids 1 to
    // 5000 between them.
    for (int f = 0; f < 5; ++f) {
        const std::string name = "folder " + std::to_string(f);
        archive.newFolder(name);
        std::vector<int> ids;
        for (int id = 1 + f; id <= kEntries; id += 5) ids.push_back(id);
        archive.addMembers(name, ids);
    }
    NoClipboard clipboard;
    NoFiles files;
    ArchiveOpenRequest request;
    ArchiveBrowserModel model(archive);
    // The browser opens on "全部", as it does after being closed there.
    int allIndex = -1;
    // The model is rebuilt before nodeAt is read; the loop stops at the first null node, and
    // allIndex stays -1 if no node has the All kind.
    model.rebuild();
    for (int i = 0; const BrowserNode* node = model.nodeAt(i); ++i)
        if (node->kind == BrowserNodeKind::All) allIndex = i;
    // The node index is stored in the habit store so the browser restores that node on opening,
    // which makes the open timing include listing every row.
    habits.write("ZERVA", ansiLiteral("左列表扩展项"), std::to_string(allIndex));

    // In the program the main window is on screen before the browser opens:
    // Qt's style, fonts and backing store are set up by then.
    {
        // The warm-up widget lives only in this block, so it is gone before the clock starts.
        QTreeWidget warmUp;
        for (int i = 0; i < 20; ++i) new QTreeWidgetItem(&warmUp, {QStringLiteral("行 %1").arg(i)});
        warmUp.show();
        QApplication::processEvents();
        warmUp.viewport()->repaint();
    }

    // The clock starts before construction, so the open figure covers building, showing and the
    // first paint.
    auto start = Clock::now();
    auto* browser = new ArchiveBrowser(
        ArchiveBrowserPorts{archive, model, habits, prompt, files, clipboard, request, home}, nullptr);
    browser->resize(1000, 700);
    browser->show();
    settle(*browser);
    const double openMs = ms(start);
    std::printf("open with 全部 listed:     %8.2f ms (%zu rows)\n", openMs, browser->rows().size());

    double worstClick = 0;
    std::string worstNode;
    int clicks = 0;
    std::vector<QTreeWidgetItem*> items;
    // The items are gathered first and then clicked one by one in tree order, each click timed
    // through settle.
    for (QTreeWidgetItemIterator it(browser->tree()); *it; ++it) items.push_back(*it);
    for (QTreeWidgetItem* item : items) {
        start = Clock::now();
        browser->tree()->setCurrentItem(item);
        settle(*browser);
        const double t = ms(start);
        ++clicks;
        if (t > worstClick) {
            worstClick = t;
            worstNode = item->text(0).toStdString() + " (" + std::to_string(browser->rows().size()) + " rows)";
        }
        // Only top-level nodes and those whose text starts with "folder 0" are printed; every
        // click still counts toward the slowest.
        if (!item->parent() || item->text(0).startsWith(QStringLiteral("folder 0")))
            std::printf("click %-22s %8.2f ms (%zu rows)\n", item->text(0).toStdString().c_str(), t,
                        browser->rows().size());
    }
    std::printf("clicked %d nodes; slowest %.2f ms: %s\n", clicks, worstClick, worstNode.c_str());

    // Going back to the All node first means each sort works on all the rows.
    browser->selectNode(allIndex);
    settle(*browser);
    double worstSort = 0;
    // The label depends only on the pass, so it assumes the first call on a column sorts
    // descending and the second ascending.
    for (int column = 1; column <= 5; ++column)
        for (int pass = 0; pass < 2; ++pass) {
            start = Clock::now();
            browser->sortColumn(column);
            settle(*browser);
            const double t = ms(start);
            worstSort = std::max(worstSort, t);
            std::printf("sort column %d (%s): %8.2f ms\n", column, pass == 0 ? "descending" : "ascending ", t);
        }
    browser->close();
    // Delivering the posted DeferredDelete events runs pending deleteLater deletions now, so they
    // are not charged to the timings that follow.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The parts of an opening: the classification and the rows of "全部".
    start = Clock::now();
    model.rebuild();
    std::printf("  classification and tree model: %8.2f ms\n", ms(start));
    start = Clock::now();
    const size_t all = archive.allRows().size();
    std::printf("  rows of 全部 (%zu):           %8.2f ms\n", all, ms(start));
    start = Clock::now();
    // Construction and the full reopen are both measured from the same start, so constructMs is
    // part of reopenMs.
    browser = new ArchiveBrowser(ArchiveBrowserPorts{archive, model, habits, prompt, files, clipboard, request, home},
                                 nullptr);
    const double constructMs = ms(start);
    browser->show();
    settle(*browser);
    const double reopenMs = ms(start);
    std::printf("  of which construction:     %8.2f ms\n", constructMs);
    std::printf("open again (closed on 全部): %8.2f ms (%zu rows)\n", reopenMs, browser->rows().size());
    // The budget check covers the first open, the slowest click and the slowest sort; the reopen
    // and the part timings are only printed.
    std::printf("slowest sort %.2f ms; budget 100 ms per action: %s\n", worstSort,
                std::max({openMs, worstClick, worstSort}) < 100 ? "met" : "NOT met");
    delete browser;
    // The folder is removed only when this run created it.
    if (made) fs::remove_all(home);
    return 0;
}
