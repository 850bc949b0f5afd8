// Prints how long the window's thread is held by one exchange tick that
// answers get_txt or serves put_txt for a 10 MB document, how long until
// the answer is on disk, and what a synchronous write of the same answer
// would have held the thread. Run: exchange_bench [megabytes]

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/InMemoryExchangeHost.h"
#include "extensions/PluginExchange.h"
#include "settings/SettingsStore.h"
#include "support/BenchSupport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using qm::bench::secondsSince;
using Clock = std::chrono::steady_clock;

namespace {

// The vector is taken by value, so sorting leaves the caller's samples in order. With the seven
// rounds here it returns the fourth smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // strtoul yields 0 for a non-numeric argument, which leaves the text empty because the build
    // loop never runs.
    size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
    qm::test::TempDir home;
    ::setenv("QUILLMERE_HOME", home.path().c_str(), 1);
    // The data root is reset after QUILLMERE_HOME points at the temporary folder, so userPath
    // below resolves inside it.
    qm::DataRoot::reset();
    qm::SettingsStore settings = qm::SettingsStore::withDefaults();
    settings.setFlag(qm::SettingKey::PluginExchange, true);
    qm::test::InMemoryExchangeHost host;
    qm::PluginExchange exchange(host, settings);

    // The line is repeated until the text reaches the requested size, so the text can exceed it by
    // up to one line.
    const std::string line = qm::utf8ToAnsi("青篁笺是一个给中文用户的纯文本编辑器，The quick brown fox 123。\r\n");
    std::string text;
    while (text.size() < megabytes * 1024 * 1024) text += line;
    host.load(qm::ansiToUtf8(text));  // the editor holds UTF-8; the answer is its GBK form
    fs::path fas = qm::DataRoot::userPath("fas");
    fs::create_directories(fas);
    const int rounds = 7;

    std::vector<double> tick, onDisk, sync;
    for (int i = 0; i < rounds; ++i) {
        // A fresh empty get_txt.fas request is written each round before the tick.
        qm::writeFileAtomic(fas / "get_txt.fas", "");
        auto start = Clock::now();
        // The tick and the wait for its writes share one start. `tick` is the time the thread is
        // held, and `onDisk` adds the time until the answer is written.
        exchange.tick();
        tick.push_back(secondsSince(start));
        exchange.waitForWrites();
        onDisk.push_back(secondsSince(start));
        // The answer file is removed so every round writes it again.
        fs::remove(fas / "txt.txt");

        start = Clock::now();
        // The comparison is the same text written atomically and synchronously on this thread.
        qm::writeFileAtomic(fas / "sync.txt", text, {.followSymlink = false});
        sync.push_back(secondsSince(start));
    }
    std::printf("get_txt, %.1f MB answer:\n", text.size() / 1048576.0);
    std::printf("  window thread held by the tick   %7.1f ms (median of %d)\n", median(tick) * 1000, rounds);
    std::printf("  answer complete on disk after    %7.1f ms\n", median(onDisk) * 1000);
    std::printf("  a synchronous write would hold   %7.1f ms\n", median(sync) * 1000);

    std::string utf8 = "\xEF\xBB\xBF" + qm::ansiToUtf8(text);
    std::vector<double> put;
    for (int i = 0; i < rounds; ++i) {
        // The request is rewritten each round. The first tick only notices it, and the second,
        // with the file unchanged, serves it, so only the second tick is timed.
        qm::writeFileAtomic(fas / "put_txt.fas", utf8);
        exchange.tick();  // first sight
        auto start = Clock::now();
        exchange.tick();  // unchanged: served
        put.push_back(secondsSince(start));
        exchange.waitForWrites();
    }
    std::printf("put_txt, %.1f MB UTF-8 request: serving tick (read, decode, set text) %.1f ms\n",
                utf8.size() / 1048576.0, median(put) * 1000);

    const int markers = 2000;
    auto start = Clock::now();
    // Only the calls are timed. The writes they queue are awaited afterwards, outside the timing.
    for (int i = 0; i < markers; ++i) exchange.textChanged();
    double queued = secondsSince(start) / markers;
    exchange.waitForWrites();
    start = Clock::now();
    // 200 synchronous writes of an empty marker give the per-call cost of writing on this thread.
    for (int i = 0; i < 200; ++i) qm::writeFileAtomic(fas / "sync.end", "", {.followSymlink = false});
    double direct = secondsSince(start) / 200;
    std::printf("do.end per keystroke: %.1f us on the window thread (a synchronous write: %.1f us)\n", queued * 1e6,
                direct * 1e6);
    return 0;
}
