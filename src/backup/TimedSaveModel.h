#pragma once
// The timed-save window "定时保存": saves the document every few minutes
// and counts the seconds down in the window and in the main window's title.
// The Qt window (ui/TimedSaveWindow) binds its fields and buttons here and
// calls secondTick() from its one-second timer.
//
// The one-second tick also makes the saves: the save falls on the tick that
// completes the interval, so the countdown shown and the saves never drift
// apart (a separate save timer would, and the title could show 0 or skip
// the full interval depending on which timer fired first).

#include <functional>
#include <string>
#include <string_view>

namespace qm {

struct TimedSaveHooks {
    // DocumentSession::save.
    std::function<bool()> save;
    // The document's name (Ansi), for the countdown in the title.
    std::function<std::string()> documentName;
    // Sets the main window's title (Ansi).
    std::function<void(std::string_view ansiTitle)> setTitle;
    // Puts the main window's own title back.
    std::function<void()> restoreTitle;
};

class TimedSaveModel {
public:
    explicit TimedSaveModel(TimedSaveHooks hooks) : hooks_(std::move(hooks)) {}

    static const std::string& title();           // "定时保存"
    static const std::string& intervalLabel();   // "保存间隔"
    static const std::string& remainingLabel();  // "离下一次保存还有"

    // The "保存间隔" fields as typed (Ansi), minutes "6" and seconds "66".
    std::string minutes = "6";
    std::string seconds = "66";

    // "开始" while stopped, "停止" while started.
    const std::string& buttonText() const;
    bool started() const { return started_; }
    // The button.
    void startOrStop();
    // "开始": the interval becomes minutes × 60 + seconds and the count starts
    // again; an interval of 0 saves nothing.
    void start();
    // "停止": no interval; the title drops the countdown.
    void stop();
    // "退出": stops, and the title goes back to the document's own.
    void exit();

    // Seconds between saves (0: off) and seconds counted since the last save.
    int interval() const { return interval_; }
    int counter() const { return counter_; }
    // Seconds to the next save (0 while off).
    int remaining() const { return interval_ > 0 ? interval_ - counter_ : 0; }

    // The one-second timer: counts, saves once the interval is complete and
    // shows the remaining seconds in the title.
    void secondTick();

    // document name + " [定时保存：" + remaining + "秒后]" (Ansi).
    std::string countdownTitle() const;

private:
    // Back to no interval; true when a countdown was showing.
    bool halt();
    void showCountdown();

    TimedSaveHooks hooks_;
    bool started_ = false;
    int interval_ = 0;
    int counter_ = 0;
};

}  // namespace qm
