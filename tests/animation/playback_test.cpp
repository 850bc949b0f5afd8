/*
 * Tests the two playback timings: FixedDurationPlayback shows whichever frame is due from the time
 * elapsed on an injected monotonic clock, dropping frames it falls behind on, and
 * FixedIntervalPlayback steps through frames, skipping one after every n shown. A fake clock lets
 * each test set the time by hand, and the last test covers the options panel's sliding steps.
 */
#include "animation/Playback.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::animation {
namespace {

struct PeriodCase {
    long long durationMs, frames, period;
};

TEST(PlaybackTiming, TickPeriodIsDurationOverGapsWithA40msFloor) {
    const PeriodCase cases[] = {
        {2000, 11, 200},  // 2000 / 10
        {2000, 101, 40},  // 20 is raised to the floor
        {2050, 51, 40},   // 41 counts as too short as well
        {2100, 51, 42},   // 42 stays
        {1000, 26, 40},   // exactly 40
        {3000, 1, 3000},  // one frame: the whole duration
    };
    for (const auto& c : cases)
        EXPECT_EQ(tickPeriod(c.durationMs, c.frames), c.period) << c.durationMs << " ms, " << c.frames << " frames";
}

struct DueCase {
    long long elapsed, duration, frames, frame;
};

// The due frame is elapsed × frames ÷ duration, truncated: 1000 × 11 ÷ 2000 = 5.5 gives 5.
TEST(PlaybackTiming, FrameDueIsElapsedShareOfFramesTruncated) {
    const DueCase cases[] = {
        {1000, 2000, 11, 5},   // 5.5
        {200, 2000, 11, 1},    // first tick: 1.1
        {2000, 2000, 11, 11},  // the end shows the last frame
        {2182, 2000, 11, 12},  // past the end: 12 > 11
        {39, 2000, 101, 1},    // 1.96
        {0, 2000, 11, 0},     {65500, 65500, 250, 250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameDueAt(c.elapsed, c.duration, c.frames), c.frame) << c.elapsed << "/" << c.duration;
}

class FakeClock {
public:
    // The clock reads now through this, so the FakeClock must outlive the playback it is given to.
    MonotonicClock clock() {
        return [this] { return now; };
    }
    std::int64_t now = 5000;  // any origin
};

TEST(FixedDurationPlayback, ElevenFramesOverTwoSecondsShowFrameFiveAtOneSecond) {
    FakeClock time;
    FixedDurationPlayback playback(time.clock(), 2000, 11);
    // 200 is 2000 ms over the ten gaps between eleven frames.
    EXPECT_EQ(playback.period(), 200);
    playback.start();
    time.now += 1000;
    TickResult r = playback.tick();
    EXPECT_EQ(r.kind, TickResult::Show);
    EXPECT_EQ(r.frame, 5);
    time.now += 1000;
    EXPECT_EQ(playback.tick().frame, 11);
    time.now += 200;
    // At 2200 ms the due frame is 12, past the last of 11, so playback has run out.
    EXPECT_EQ(playback.tick().kind, TickResult::RunOut);
}

TEST(FixedDurationPlayback, FortyMillisecondTicksSkipFramesByTime) {
    // 101 frames in 2 s would need a frame every 20 ms; ticks come every
    // 40 ms, so every other frame is never shown.
    FakeClock time;
    FixedDurationPlayback playback(time.clock(), 2000, 101);
    ASSERT_EQ(playback.period(), 40);
    playback.start();
    std::vector<long long> shown;
    for (int tick = 1; tick <= 5; ++tick) {
        time.now += 40;
        TickResult r = playback.tick();
        ASSERT_EQ(r.kind, TickResult::Show);
        shown.push_back(r.frame);
    }
    // Each 40 ms tick is 2.02 frames later: 40 gives 2, 80 gives 4.04 and so 4.
    EXPECT_EQ(shown, (std::vector<long long>{2, 4, 6, 8, 10}));
    // A slow frame (the tick comes 300 ms late) is dropped, not waited for.
    time.now += 300;
    // At 500 ms, 500 × 101 ÷ 2000 = 25.25 gives frame 25.
    EXPECT_EQ(playback.tick().frame, 25);
}

TEST(FixedDurationPlayback, EarlyTickWaitsAndStopRequestStops) {
    FakeClock time;
    FixedDurationPlayback playback(time.clock(), 2000, 11);
    playback.start();
    time.now += 150;  // nothing due yet (0.825)
    EXPECT_EQ(playback.tick().kind, TickResult::Wait);
    time.now += 50;
    EXPECT_EQ(playback.tick().kind, TickResult::Show);
    playback.requestStop();
    EXPECT_EQ(playback.tick().kind, TickResult::Stopped);
}

TEST(FixedDurationPlayback, PauseShiftsTheStartByThePausedTime) {
    FakeClock time;
    FixedDurationPlayback playback(time.clock(), 2000, 11);
    playback.start();
    time.now += 600;
    playback.pause();
    time.now += 10000;
    // Paused, the elapsed time stays at 600 ms however far the clock moves, so nothing new is due.
    EXPECT_EQ(playback.tick().kind, TickResult::Wait);
    EXPECT_EQ(playback.elapsedMs(), 600);
    playback.resume();
    time.now += 400;
    EXPECT_EQ(playback.elapsedMs(), 1000);
    EXPECT_EQ(playback.tick().frame, 5);
    // progress() reports 5, the frame this tick showed.
    EXPECT_EQ(playback.progress(), 5);
}

struct SkipCase {
    long long skip;
    std::vector<long long> shown;
};

TEST(FixedIntervalPlayback, SkippingDropsOneFrameAfterEveryNShown) {
    // With skip 8 the drop would follow the eighth frame, so all eight show.
    const SkipCase cases[] = {
        {2, {1, 2, 4, 5, 7, 8}},
        {0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1, {1, 3, 5, 7}},
        {8, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        FixedIntervalPlayback playback(8, c.skip);
        std::vector<long long> shown;
        while (auto frame = playback.next()) shown.push_back(*frame);
        EXPECT_EQ(shown, c.shown) << "skip " << c.skip;
        EXPECT_EQ(framesShown(8, c.skip), static_cast<long long>(c.shown.size())) << "skip " << c.skip;
    }
}

TEST(FixedIntervalPlayback, StopRequestEndsTheSequence) {
    FixedIntervalPlayback playback(5, 0);
    EXPECT_EQ(playback.next(), 1);
    playback.requestStop();
    EXPECT_EQ(playback.next(), std::nullopt);
}

}  // namespace
}  // namespace qm::animation

namespace qm::animation {
namespace {

TEST(OptionsSlide, StepDoublesBelow21ThenShrinksAndStopsAtTheEnds) {
    OptionsSlide slide;
    slide.begin(true);
    std::vector<int> positions;
    while (!slide.finished()) positions.push_back(slide.advance());
    // Steps 2 4 8 16 32 25 20 40 32 25 20 40 ... until 385.
    std::vector<int> expected = {152, 156, 164, 180, 212, 237, 257, 297, 329, 354, 374, 385};
    // The start is 150 (152 less the first step), and the last step, 40 from 374, would pass 385,
    // so the position stops there.
    EXPECT_EQ(positions, expected);
    slide.begin(false);
    while (!slide.finished()) slide.advance();
    EXPECT_EQ(slide.position(), OptionsSlide::kClosed);
}

}  // namespace
}  // namespace qm::animation
