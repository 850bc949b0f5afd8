#pragma once
// What `ffmpeg -i` tells about a video, read from its messages: from the
// last "Input #0," on, the first "Duration: " line and the first video
// stream line. A text without them leaves the fields empty and the frame
// total 0.

#include <string>
#include <string_view>

namespace qm::animation {

struct VideoInfo {
    std::string duration;    // "00:00:10.00" as ffmpeg prints it
    std::string resolution;  // "160x120"
    std::string frameRate;   // "25", "29.97"
    long long durationMs = 0;
    long long frameTotal = 0;  // durationMs / 1000 × frame rate, truncated
    int width = 0;
    int height = 0;
};

VideoInfo parseVideoInfo(std::string_view ffmpegMessages);

// "h:mm:ss.ss" to milliseconds (truncated); 0 for anything else.
long long durationMilliseconds(std::string_view duration);

}  // namespace qm::animation
