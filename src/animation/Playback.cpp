/*
 * Integer timing for the two playback modes and the options panel's slide. FixedDurationPlayback
 * reads the injected clock on each tick, maps the time since start() to a frame through frameDueAt
 * and moves its start forward by each pause's length; tick() measures from start_, which start()
 * sets. FixedIntervalPlayback only counts positions and asks skipsFrame which to pass over.
 */
#include "animation/Playback.h"

#include <algorithm>

namespace qm::animation {

long long tickPeriod(long long durationMs, long long frames) {
    // Example: 2000 ms over 51 frames gives 40, over 41 frames 50; any result of 41 or less, a
    // duration of 0 included, becomes 40.
    long long period = frames > 1 ? durationMs / (frames - 1) : durationMs;
    return period <= kMinimumTickMs + 1 ? kMinimumTickMs : period;
}

long long frameDueAt(long long elapsedMs, long long durationMs, long long frames) {
    // A duration of 0 or less puts the due frame past the last, so tick() reports RunOut at once.
    if (durationMs <= 0) return frames + 1;
    if (elapsedMs <= 0) return 0;
    // elapsed × frames / duration in integers: the truncation must not
    // depend on how a binary fraction rounds.
    return static_cast<long long>(static_cast<__int128>(elapsedMs) * frames / durationMs);
}

bool skipsFrame(long long position, long long skip) {
    // With skip 2, positions 3, 6, 9 … are skipped; a skip of 0 or less skips none.
    return skip > 0 && position % (skip + 1) == 0;
}

long long framesShown(long long frames, long long skip) {
    if (frames <= 0) return 0;
    // Counts what skipsFrame lets through: 10 frames with skip 2 lose 3, 6 and 9, leaving 7.
    return skip > 0 ? frames - frames / (skip + 1) : frames;
}

FixedDurationPlayback::FixedDurationPlayback(MonotonicClock clock, long long durationMs, long long frames)
    : clock_(std::move(clock)), duration_(durationMs), frames_(frames), period_(tickPeriod(durationMs, frames)) {}

void FixedDurationPlayback::start() {
    start_ = clock_();
    paused_ = false;
    stopRequested_ = false;
}

TickResult FixedDurationPlayback::tick() {
    // A stop request is checked before the pause, so a paused playback can still be ended.
    if (stopRequested_) return {TickResult::Stopped, 0};
    if (paused_) return {TickResult::Wait, 0};
    // Example: 2000 ms and 50 frames, 1000 ms elapsed gives frame 25; at 2040 ms k is 51, past the
    // last frame, and the playback has run out.
    long long k = frameDueAt(clock_() - start_, duration_, frames_);
    if (k > frames_) return {TickResult::RunOut, 0};
    // A tick that comes a little early finds no frame due yet; it waits
    // for the next one instead of ending the playback.
    if (k <= 0) return {TickResult::Wait, 0};
    return {TickResult::Show, k};
}

void FixedDurationPlayback::pause() {
    if (paused_) return;
    pausedAt_ = clock_();
    paused_ = true;
}

void FixedDurationPlayback::resume() {
    if (!paused_) return;
    // Moving start_ by the paused time keeps the pause out of the elapsed time; both pause() and
    // resume() ignore a repeated call, so each pause is added once.
    start_ += clock_() - pausedAt_;
    paused_ = false;
}

long long FixedDurationPlayback::elapsedMs() const {
    // While paused the reading stays frozen at pausedAt_.
    return (paused_ ? pausedAt_ : clock_()) - start_;
}

long long FixedDurationPlayback::progress() const {
    // Clamped so the bar never falls below 0 or runs past the last frame after the run-out.
    return std::clamp(frameDueAt(elapsedMs(), duration_, frames_), 0LL, frames_);
}

std::optional<long long> FixedIntervalPlayback::next() {
    // Loops over skipped positions; once position_ reaches frames_ or a stop was asked, it gives
    // nothing on every later call.
    while (!stopRequested_ && position_ < frames_) {
        ++position_;
        if (!skipsFrame(position_, skip_)) return position_;
    }
    return std::nullopt;
}

int OptionsSlide::advance() {
    // After begin() sets step 1, the moves are 2, 4, 8, 16, 32, 25, 20, then 40 again as 20 is
    // below 21.
    step_ = step_ < 21 ? step_ * 2 : step_ * 8 / 10;
    if (step_ < 1) step_ = 1;
    // Clamped to the target, so the last move lands exactly on kOpen or kClosed and finished() can
    // test equality.
    position_ = opening_ ? std::min(kOpen, position_ + step_) : std::max(kClosed, position_ - step_);
    return position_;
}

}  // namespace qm::animation
