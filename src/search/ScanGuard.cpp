#include "search/ScanGuard.h"

#include "search/SearchAll.h"

namespace qm {
namespace {

// Far above what an ordinary expression needs on any text (PCRE2's JIT goes
// through hundreds of MiB a second), short enough that a runaway expression
// gives up while the user still waits for it.
constexpr auto kBaseAllowance = std::chrono::seconds(3);
constexpr auto kAllowancePerMiB = std::chrono::seconds(1);

}  // namespace

ScanGuard::ScanGuard(size_t textBytes, const std::atomic<bool>* cancel) : cancel_(cancel) {
    allowance_ = kBaseAllowance + kAllowancePerMiB * static_cast<long>(textBytes >> 20);
}

ScanGuard::ScanGuard(CallBudget budget, const std::atomic<bool>* cancel)
    : cancel_(cancel), callsLeft_(budget.calls), countCalls_(true) {}

bool ScanGuard::proceed() {
    if (cancelled()) return false;
    if (countCalls_) {
        if (callsLeft_ == 0) return false;
        --callsLeft_;
        return true;
    }
    // The clock starts with the first call, on the thread that scans.
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        deadline_ = now + allowance_;
    }
    return now < deadline_;
}

std::string tooComplexMessage(std::string_view text, size_t offset) {
    LineCounter lines(text);
    return "表达式过于复杂，在第 " + std::to_string(lines.lineOf(offset) + 1) + " 行停止";
}

}  // namespace qm
