/*
 * Tests parsing of ffmpeg's input report into duration, resolution, frame rate, milliseconds and a
 * frame total, using saved messages read from the test data folder.
 */
#include <gtest/gtest.h>

#include "animation/Playlist.h"
#include "animation/VideoInfo.h"
#include "base/FileIO.h"

namespace qm::animation {
namespace {

std::string fixture(const std::string& name) {
    std::string bytes;
    // Fixtures are read from the animation folder of QM_TEST_DATA_DIR; a missing one fails the
    // test and parses as empty text.
    EXPECT_TRUE(readFile(std::string(QM_TEST_DATA_DIR) + "/animation/" + name, bytes)) << name;
    return bytes;
}

struct InfoCase {
    const char* file;
    const char* duration;
    const char* resolution;
    const char* frameRate;
    long long ms;
    long long frames;
};

// Messages of real `ffmpeg -i` runs (ffmpeg 5.1), and the older layout.
TEST(VideoInfo, FromRealFfmpegMessages) {
    const InfoCase cases[] = {
        {"ffmpeg-glyph-t.mp4.txt", "00:00:10.00", "160x120", "25", 10000, 250},
        {"ffmpeg-glyph-b.avi.txt", "00:01:05.57", "320x240", "29.97", 65570, 1965},
        {"ffmpeg-glyph-c.webm.txt", "00:00:03.00", "64x48", "12", 3000, 36},
        {"ffmpeg-2011-layout.txt", "00:03:39.01", "512x384", "30", 219010, 6570},
        {"ffmpeg-missing.txt", "", "", "", 0, 0},
        {"ffmpeg-garbage.txt", "", "", "", 0, 0},
    };
    // The frame total is milliseconds × frame rate ÷ 1000, truncated: 65570 × 29.97 gives 1965.1,
    // so 1965.
    for (const auto& c : cases) {
        VideoInfo info = parseVideoInfo(decodeFileText(fixture(c.file)));
        EXPECT_EQ(info.duration, c.duration) << c.file;
        EXPECT_EQ(info.resolution, c.resolution) << c.file;
        EXPECT_EQ(info.frameRate, c.frameRate) << c.file;
        EXPECT_EQ(info.durationMs, c.ms) << c.file;
        EXPECT_EQ(info.frameTotal, c.frames) << c.file;
    }
}

TEST(VideoInfo, OnlyTheLastInputCounts) {
    VideoInfo info = parseVideoInfo(
        "Input #0, avi, from 'a':\n  Duration: 00:00:01.00, start: 0\n    Stream #0.0: Video: x, y, 10x10, 1 kb/s, "
        "5 fps\nInput #0, avi, from 'b':\n  Duration: 00:00:02.00, start: 0\n  Stream #0:0: Video: x, y, 20x30, "
        "9 kb/s, 10 fps\n");
    // The second input, 2 s at 10 fps, gives 20 frames; its stream line in the 0:0 form is read as
    // well as the 0.0 form.
    EXPECT_EQ(info.resolution, "20x30");
    EXPECT_EQ(info.frameTotal, 20);
}

TEST(VideoInfo, DurationToMilliseconds) {
    struct {
        const char* text;
        long long ms;
    } cases[] = {
        {"00:01:05.50", 65500},
        {"00:00:10.00", 10000},
        {"01:00:00.04", 3600040},
        {"00:00:04.07", 4070},
        {"N/A", 0},
        {"", 0},
        {"00:00", 0},
        {"00:00:05", 5000},
    };
    // Fractions are hundredths (04.07 is 4070 ms); a time without them still counts, while N/A,
    // empty or a two-part time give 0.
    for (const auto& c : cases) EXPECT_EQ(durationMilliseconds(c.text), c.ms) << c.text;
}

}  // namespace
}  // namespace qm::animation
