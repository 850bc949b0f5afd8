#pragma once
// The save indicator: a thin bar at the top of the editor area that runs
// to the right after every write of the document, quick at first and
// slowing down towards the end, and goes away once it has run past the
// window's width. The Qt bar (ui/SaveIndicatorBar) draws it and drives
// tick() with its timer.

namespace qm {

class SaveIndicator {
public:
    static constexpr int kTickMilliseconds = 10;
    static constexpr int kOvershoot = 30;  // pixels beyond the window's width

    // A write started: the bar starts again from the left (2 pixels high in
    // real-time edit mode, whose saves are frequent, 3 otherwise).
    void start(int windowWidth, bool realTime);
    // One step of the animation; false once the bar has gone.
    bool tick();

    bool visible() const { return visible_; }
    int length() const { return static_cast<int>(length_); }
    int height() const { return realTime_ ? 2 : 3; }

private:
    bool visible_ = false;
    bool realTime_ = false;
    int windowWidth_ = 0;
    double length_ = 0;
    double step_ = 0;
};

}  // namespace qm
