#pragma once
// "自动滚屏": scrolls the editor by itself at a pace set with a slider. The
// timer and the editor are ports, so the pace and each tick's movement are
// tested without waiting.

#include <array>
#include <cstdint>
#include <string>

namespace qm {

// The one timer of the window: a period in milliseconds, 0 stops it.
class ScrollTimerPort {
public:
    virtual ~ScrollTimerPort() = default;
    virtual void setPeriod(int milliseconds) = 0;
};

// What a tick needs of the editor. Lines count from 0.
class ScrollSurface {
public:
    virtual ~ScrollSurface() = default;
    virtual std::int64_t firstVisibleLine() const = 0;
    // Lines that fit on the screen: the client height over the height of
    // the first visible line, truncated.
    virtual std::int64_t linesOnScreen() const = 0;
    virtual void scrollLines(std::int64_t lines) = 0;
    // The line is brought into view.
    virtual void goToLine(std::int64_t line) = 0;
};

class AutoScroll {
public:
    enum Mode { ByScrollBar = 0, ByLine = 1, ByPage = 2 };
    // The slider's reach; the period formula assumes positions up to 50.
    static constexpr int kMinPosition = 1;
    static constexpr int kMaxPosition = 50;
    static constexpr int kInitialPosition = 45;

    // "渐进滚动（按滚动条）", "渐进滚动（按行）", "页面滚动" (UTF-8).
    static const std::array<const char*, 3>& modeNames();
    // (51 − p) × 300 ms.
    static int periodMs(int position);
    // The period in seconds with two decimals and "秒" (UTF-8): "0.30秒".
    static std::string periodLabel(int position);
    // "滚动数：" as typed: its leading number; nothing readable is 1.
    static int scrollCount(std::string_view typed);

    explicit AutoScroll(ScrollTimerPort& timer) : timer_(timer) {}

    int position() const { return position_; }
    // The slider moved: a running timer takes the new period at once.
    void setPosition(int position);
    std::string label() const { return periodLabel(position_); }

    bool running() const { return running_; }
    // "开始" / "停止": starts with the tick period or stops (period 0).
    void toggle();
    void stop();
    // The button's caption: "开始" while stopped, "停止" while running (UTF-8).
    const char* buttonCaption() const;

    // One tick: mode 0 scrolls n lines; mode 1 goes to L + S + n; mode 2 to
    // L + S + truncate(S × n × 0.6).
    static void tick(ScrollSurface& surface, int mode, int n);

private:
    ScrollTimerPort& timer_;
    int position_ = kInitialPosition;
    bool running_ = false;
};

}  // namespace qm
