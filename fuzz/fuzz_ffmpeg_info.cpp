#include <cstdint>
#include <string_view>

#include "animation/VideoInfo.h"

// ffmpeg's messages about a file someone sent: nothing in them may crash
// the parser or give a negative frame total.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qm::animation::VideoInfo info = qm::animation::parseVideoInfo(text);
    if (info.frameTotal < 0 || info.durationMs < 0 || info.width < 0 || info.height < 0) __builtin_trap();
    (void)qm::animation::durationMilliseconds(text);
    return 0;
}
