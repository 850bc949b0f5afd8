/*
 * Holds the timed-save countdown. start() turns the typed minutes and seconds into interval_, and
 * secondTick() counts up to it, calls the save hook, restarts the count and shows the remaining
 * seconds through the setTitle hook. stop() and exit() both clear the state through halt(); they
 * differ only in when the title is put back.
 */
#include "backup/TimedSaveModel.h"

#include <algorithm>

#include "base/AnsiText.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

// A field that reads as a huge number must not overflow the interval (a
// week is more than any save interval needs).
constexpr long long kLongestInterval = 7LL * 24 * 3600;

}  // namespace

const std::string& TimedSaveModel::title() {
    return ansiLiteral("定时保存");
}
const std::string& TimedSaveModel::intervalLabel() {
    return ansiLiteral("保存间隔");
}
const std::string& TimedSaveModel::remainingLabel() {
    return ansiLiteral("离下一次保存还有");
}

const std::string& TimedSaveModel::buttonText() const {
    return started_ ? ansiLiteral("停止") : ansiLiteral("开始");
}

void TimedSaveModel::startOrStop() {
    if (started_)
        stop();
    else
        start();
}

void TimedSaveModel::start() {
    // Example: minutes "6" and seconds "66" give 6 × 60 + 66 = 426 seconds; a negative total
    // becomes 0 (no saves) and a huge one a week, before narrowing to int.
    const long long total = ansi::leadingNumber(minutes) * 60 + ansi::leadingNumber(seconds);
    interval_ = static_cast<int>(std::clamp(total, 0LL, kLongestInterval));
    counter_ = 0;
    started_ = true;
    showCountdown();
}

bool TimedSaveModel::halt() {
    const bool counting = interval_ > 0;
    interval_ = 0;
    counter_ = 0;
    started_ = false;
    return counting;
}

void TimedSaveModel::stop() {
    // The title is restored only when a countdown had been showing; exit() restores it in every
    // case.
    if (halt() && hooks_.restoreTitle) hooks_.restoreTitle();
}

void TimedSaveModel::exit() {
    halt();
    if (hooks_.restoreTitle) hooks_.restoreTitle();
}

void TimedSaveModel::secondTick() {
    if (interval_ <= 0) return;
    if (++counter_ >= interval_) {
        counter_ = 0;
        if (hooks_.save) hooks_.save();
    }
    showCountdown();
}

std::string TimedSaveModel::countdownTitle() const {
    const std::string name = hooks_.documentName ? hooks_.documentName() : std::string();
    return name + ansiLiteral(" [定时保存：") + std::to_string(remaining()) + ansiLiteral("秒后]");
}

void TimedSaveModel::showCountdown() {
    if (interval_ > 0 && hooks_.setTitle) hooks_.setTitle(countdownTitle());
}

}  // namespace qm
