#pragma once
// One budget and one stop for a whole scan of a text (search-all,
// replace-all, a locate refresh, an extraction, one file of the file
// batch). The engine's match limit bounds a single match attempt only; an
// expression that needs a little under that limit at every position of a
// large text would still run for minutes, so each scan also gets a time
// budget that grows with the text, and can be cancelled from another
// thread. A scan that stops for either reason says where, so that nobody
// presents a partial result as the whole.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

enum class ScanEnd {
    Finished,
    TooComplex,  // a match attempt hit the engine's limits, or the scan its budget
    Cancelled,
};

struct ScanOutcome {
    ScanEnd end = ScanEnd::Finished;
    // Where a stopped scan stopped: the text before this byte was searched.
    size_t offset = 0;
    bool finished() const { return end == ScanEnd::Finished; }
    bool operator==(const ScanOutcome&) const = default;
};

class ScanGuard {
public:
    // The budget for a text of `textBytes`: a few seconds plus a second per MiB.
    explicit ScanGuard(size_t textBytes, const std::atomic<bool>* cancel = nullptr);
    // A budget of engine calls instead of time (tests: a budget that runs
    // out at a known place).
    struct CallBudget {
        size_t calls = 0;
    };
    ScanGuard(CallBudget budget, const std::atomic<bool>* cancel = nullptr);
    ScanGuard(const ScanGuard&) = delete;
    ScanGuard& operator=(const ScanGuard&) = delete;

    // Asked before each call of the engine; false once cancelled or spent.
    bool proceed();
    // A new scan under the same guard gets the time budget afresh (a call
    // budget goes on counting).
    void renew() { started_ = false; }
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
    // The end of a scan that `proceed` refused.
    ScanEnd refusal() const { return cancelled() ? ScanEnd::Cancelled : ScanEnd::TooComplex; }

    // How far the scan has come (bytes), for a progress display on another thread.
    void reached(size_t offset) { reached_.store(offset, std::memory_order_relaxed); }
    size_t reachedOffset() const { return reached_.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* cancel_ = nullptr;
    bool started_ = false;
    std::chrono::steady_clock::time_point deadline_{};
    std::chrono::steady_clock::duration allowance_{};
    size_t callsLeft_ = 0;
    bool countCalls_ = false;
    std::atomic<size_t> reached_ = 0;
};

// "表达式过于复杂，在第 N 行停止" with the 1-based line of `offset` in `text`
// (CR LF, LF and CR end lines, as in the editor).
std::string tooComplexMessage(std::string_view text, size_t offset);

}  // namespace qm
