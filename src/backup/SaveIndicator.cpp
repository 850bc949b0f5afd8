#include "backup/SaveIndicator.h"

#include <algorithm>

namespace qm {

void SaveIndicator::start(int windowWidth, bool realTime) {
    visible_ = true;
    realTime_ = realTime;
    windowWidth_ = std::max(0, windowWidth);
    length_ = 0;
    step_ = 5;
}

bool SaveIndicator::tick() {
    if (!visible_) return false;
    length_ += step_;
    if (length_ >= windowWidth_ + kOvershoot) {
        visible_ = false;
        return false;
    }
    // Slows down once a step would cover a fifth of what is left; the
    // floor keeps the last pixels from taking forever.
    const double remaining = windowWidth_ - length_;
    step_ *= step_ > remaining / 5 ? 0.7 : (realTime_ ? 2.0 : 1.6);
    step_ = std::max(step_, 2.0);
    return true;
}

}  // namespace qm
