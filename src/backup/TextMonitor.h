#pragma once
// Monitor mode: the editor follows a file or the clipboard. At each tick of
// the monitor's timer the source is read and compared byte for byte with
// what was seen last; a change replaces the editor's text (with the
// text-changed bookkeeping, so it lands in the time tree). In clipboard
// mode with sync on, the editor's own changes go back to the clipboard.
//
// The state lives for the process; the Qt timer (ui/MonitorTimer) ticks it
// while it is active, with the chosen period.

#include <filesystem>
#include <functional>
#include <string>

namespace qm {

class ClipboardPort;
class EditorAccess;
class SettingsStore;

enum class MonitorMode { File, Clipboard };

struct MonitorSetup {
    MonitorMode mode = MonitorMode::File;
    // As typed (Ansi); a leading "%" stands for the animation player's folder.
    std::string file;
    double periodSeconds = 1.0;
    bool sync = false;  // "同步修改"

    // The timer's period: periodSeconds, at least 100 ms.
    int periodMilliseconds() const;
};

class TextMonitor {
public:
    TextMonitor(EditorAccess& editor, ClipboardPort& clipboard, const SettingsStore& settings)
        : editor_(editor), clipboard_(clipboard), settings_(settings) {}

    static const std::string& modeLabelText();  // "监视模式"

    // The folder a leading "%" stands for; the program folder until set.
    void setPlayerFolder(std::function<std::filesystem::path()> folder) { playerFolder_ = std::move(folder); }
    // Told when monitoring starts (true) or stops (false).
    void setActiveChanged(std::function<void(bool)> listener) { activeChanged_ = std::move(listener); }

    // Monitoring starts afresh: nothing has been seen yet, so the first tick
    // takes the source's content.
    void start(const MonitorSetup& setup);
    void stop();
    bool active() const { return active_; }
    const MonitorSetup& setup() const { return setup_; }

    enum class Tick { Nothing, EditorReplaced, ClipboardReplaced };
    Tick tick();

    // The monitored file: a leading "%" replaced by the player's folder.
    std::filesystem::path monitoredFile() const;

private:
    std::string readSource() const;

    EditorAccess& editor_;
    ClipboardPort& clipboard_;
    const SettingsStore& settings_;
    std::function<std::filesystem::path()> playerFolder_;
    std::function<void(bool)> activeChanged_;
    MonitorSetup setup_;
    bool active_ = false;
    std::string lastSeen_;
};

}  // namespace qm
