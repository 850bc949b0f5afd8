#pragma once
// Playback timing. Fixed-duration playback picks the frame from the time
// elapsed since the start, so a slow frame is dropped rather than delaying
// the animation; fixed-interval playback shows the frames in order with
// frame skipping. The clock is handed in, so tests never wait.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::animation {

// Milliseconds of a monotonic clock.
using MonotonicClock = std::function<std::int64_t()>;

// The lower bound of the tick period: about 25 ticks per second.
inline constexpr long long kMinimumTickMs = 40;

// duration / (frames - 1), truncated; kMinimumTickMs when that is 41 or
// less. One frame: the whole duration.
long long tickPeriod(long long durationMs, long long frames);

// The frame (1-based) due at `elapsedMs`: elapsed / duration × frames,
// truncated. 0 before the first frame is due.
long long frameDueAt(long long elapsedMs, long long durationMs, long long frames);

// Whether fixed-interval playback skips the frame at 1-based position
// `position`: after every `skip` shown frames one is skipped.
bool skipsFrame(long long position, long long skip);
// How many of `frames` are shown.
long long framesShown(long long frames, long long skip);

struct TickResult {
    enum Kind { Wait, Show, RunOut, Stopped } kind = Wait;
    long long frame = 0;  // 1-based, with Show
};

// Fixed-duration playback with pause and continue.
class FixedDurationPlayback {
public:
    FixedDurationPlayback(MonotonicClock clock, long long durationMs, long long frames);

    void start();
    TickResult tick();
    void pause();
    void resume();
    bool paused() const { return paused_; }
    void requestStop() { stopRequested_ = true; }
    long long period() const { return period_; }
    // Playing time so far, pauses excluded.
    long long elapsedMs() const;
    // Where the progress bar stands, 0 … frames.
    long long progress() const;

private:
    MonotonicClock clock_;
    long long duration_;
    long long frames_;
    long long period_;
    std::int64_t start_ = 0;
    std::int64_t pausedAt_ = 0;
    bool paused_ = false;
    bool stopRequested_ = false;
};

// Fixed-interval playback: next() gives the following frame to show, or
// nothing at the end or after a stop request.
class FixedIntervalPlayback {
public:
    FixedIntervalPlayback(long long frames, long long skip) : frames_(frames), skip_(skip) {}
    std::optional<long long> next();
    void requestStop() { stopRequested_ = true; }
    long long position() const { return position_; }

private:
    long long frames_;
    long long skip_;
    long long position_ = 0;
    bool stopRequested_ = false;
};

// The options panel's slide: every 10 ms the panel moves by a step that
// starts at 1 and is doubled while below 21, otherwise taken × 0.8
// (truncated), until it stands at 385 (open) or 150 (closed).
class OptionsSlide {
public:
    static constexpr int kOpen = 385;
    static constexpr int kClosed = 150;
    explicit OptionsSlide(int position = kClosed) : position_(position) {}
    void begin(bool open) {
        opening_ = open;
        step_ = 1;
    }
    // The position after one move; finished() once the target is reached.
    int advance();
    bool finished() const { return position_ == (opening_ ? kOpen : kClosed); }
    int position() const { return position_; }

private:
    int position_;
    int step_ = 1;
    bool opening_ = false;
};

}  // namespace qm::animation
