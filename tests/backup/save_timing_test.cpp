// The timed save's countdown and saves, driven by calling the one-second
// tick directly, and the save indicator's run across the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/SaveIndicator.h"
#include "backup/TimedSaveModel.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

// Converts a UTF-8 literal to ANSI with utf8ToAnsi, the form the hook strings and titles are
// compared in.
std::string gbk(const char* utf8) {
    return utf8ToAnsi(utf8);
}

// The hooks count saves and title restores and record every title set. save always reports
// success.
class TimedSaveTest : public ::testing::Test {
protected:
    TimedSaveModel model{TimedSaveHooks{
        .save =
            [this] {
                ++saves;
                return true;
            },
        .documentName = [] { return gbk("笔记"); },
        .setTitle = [this](std::string_view t) { titles.emplace_back(t); },
        .restoreTitle = [this] { ++restored; },
    }};
    int saves = 0;
    int restored = 0;
    std::vector<std::string> titles;

    // Builds the expected title: the document name followed by the bracketed count of seconds
    // left.
    std::string countdown(int seconds) {
        return gbk("笔记") + gbk(" [定时保存：") + std::to_string(seconds) + gbk("秒后]");
    }
};

// The start shows 5. Ticks 1 to 4 show 4 down to 1. Tick 5 saves and shows 5 again, so ten ticks
// give two saves and eleven titles.
TEST_F(TimedSaveTest, FiveSecondsCountDownInTheTitleAndSaveEveryFifthSecond) {
    model.minutes = "0";
    model.seconds = "5";
    model.startOrStop();
    EXPECT_EQ(model.interval(), 5);
    EXPECT_EQ(model.buttonText(), gbk("停止"));
    EXPECT_EQ(titles, std::vector<std::string>{countdown(5)});

    std::vector<int> savesAfterTick;
    for (int second = 1; second <= 10; ++second) {
        model.secondTick();
        savesAfterTick.push_back(saves);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{countdown(5), countdown(4), countdown(3), countdown(2), countdown(1),
                                                countdown(5), countdown(4), countdown(3), countdown(2), countdown(1),
                                                countdown(5)}));
    EXPECT_EQ(savesAfterTick, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
}

// The default fields give 6 × 60 + 66 = 426 seconds; 66 seconds is taken as it stands and not
// folded into minutes. One tick leaves 425, which the title shows.
TEST_F(TimedSaveTest, TheDefaultFieldsGiveSixMinutesSixtySixSeconds) {
    EXPECT_EQ(model.minutes, "6");
    EXPECT_EQ(model.seconds, "66");
    EXPECT_EQ(model.buttonText(), gbk("开始"));
    model.start();
    EXPECT_EQ(model.interval(), 6 * 60 + 66);
    model.secondTick();
    EXPECT_EQ(model.remaining(), 425);
    EXPECT_EQ(titles.back(), countdown(425));
}

// Two ticks and then a stop: the interval becomes 0 and the title is restored once. Later ticks
// neither save nor set a title. After a restart the full 3 seconds count again, so the first save
// comes on the third tick.
TEST_F(TimedSaveTest, StoppingEndsSavesAndTheCountdownAndARestartCountsAfresh) {
    model.minutes = "0";
    model.seconds = "3";
    model.start();
    model.secondTick();
    model.secondTick();
    model.startOrStop();
    EXPECT_EQ(model.buttonText(), gbk("开始"));
    EXPECT_EQ(model.interval(), 0);
    EXPECT_EQ(restored, 1) << "the title drops the countdown";
    const size_t shown = titles.size();
    for (int i = 0; i < 5; ++i) model.secondTick();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(titles.size(), shown);

    model.start();
    model.secondTick();
    model.secondTick();
    EXPECT_EQ(saves, 0) << "the count started again at the restart";
    model.secondTick();
    EXPECT_EQ(saves, 1);
}

TEST_F(TimedSaveTest, ExitStopsAndRestoresTheTitle) {
    model.seconds = "2";
    model.minutes = "0";
    model.start();
    model.exit();
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(model.started());
    model.secondTick();
    model.secondTick();
    EXPECT_EQ(saves, 0);
}

// Zero, empty or non-numeric fields, and negative minutes all give an interval of 0. Ticks then
// neither save nor set any title.
TEST_F(TimedSaveTest, AnIntervalOfNothingSavesNothing) {
    for (auto [minutes, seconds] : {std::pair{"0", "0"}, std::pair{"", "abc"}, std::pair{"-1", "30"}}) {
        model.minutes = minutes;
        model.seconds = seconds;
        model.start();
        EXPECT_EQ(model.interval(), 0) << minutes << " " << seconds;
        for (int i = 0; i < 3; ++i) model.secondTick();
        EXPECT_EQ(saves, 0);
        model.stop();
    }
    EXPECT_TRUE(titles.empty());
}

// Height is 3, or 2 in real-time mode. The length starts at 0 and the first tick makes it 5. It
// grows on every tick, stays below the width plus kOvershoot, ends within 200 ticks past width
// minus 10, and then hides.
TEST(SaveIndicator, RunsFromTheLeftGrowingFasterThenGoesPastTheWindow) {
    for (bool realTime : {false, true}) {
        SCOPED_TRACE(realTime);
        SaveIndicator bar;
        EXPECT_FALSE(bar.visible());
        bar.start(800, realTime);
        EXPECT_TRUE(bar.visible());
        EXPECT_EQ(bar.height(), realTime ? 2 : 3);
        EXPECT_EQ(bar.length(), 0);

        ASSERT_TRUE(bar.tick());
        EXPECT_EQ(bar.length(), 5);
        ASSERT_TRUE(bar.tick());
        EXPECT_EQ(bar.length(), realTime ? 15 : 13) << "the step grows by 2.0 in real-time mode, 1.6 otherwise";

        int ticks = 2;
        int last = bar.length();
        while (bar.tick()) {
            ++ticks;
            EXPECT_GT(bar.length(), last);
            EXPECT_LT(bar.length(), 800 + SaveIndicator::kOvershoot);
            last = bar.length();
            ASSERT_LT(ticks, 200) << "the bar must end";
        }
        EXPECT_FALSE(bar.visible());
        EXPECT_GT(last, 800 - 10) << "it ran to the window's edge before going";
    }
}

// A new start during a run resets the length to 0 and takes the new mode's height of 2. Its first
// step is 5 again.
TEST(SaveIndicator, ASaveDuringTheRunStartsItAgain) {
    SaveIndicator bar;
    bar.start(400, false);
    for (int i = 0; i < 5; ++i) bar.tick();
    bar.start(400, true);
    EXPECT_EQ(bar.length(), 0);
    EXPECT_EQ(bar.height(), 2);
    bar.tick();
    EXPECT_EQ(bar.length(), 5);
}

}  // namespace
}  // namespace qm
