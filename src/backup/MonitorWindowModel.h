#pragma once
// The monitor window "监视模式": picks the source (a file, with its history,
// or the clipboard), the refresh period and the sync flag, and starts or
// stops the process's TextMonitor. The Qt window (ui/MonitorWindow) binds
// its controls to the fields here.

#include <filesystem>
#include <string>
#include <vector>

#include "backup/TextMonitor.h"

namespace qm {

class FileDialogPort;
class IniFile;

class MonitorWindowModel {
public:
    static constexpr int kHistoryLength = 10;

    // habits: Habit.ini (sections "文件监视历史" and "文件监视").
    MonitorWindowModel(TextMonitor& monitor, const IniFile& habits, FileDialogPort& dialogs)
        : monitor_(monitor), habits_(habits), dialogs_(dialogs) {}

    // Ansi texts of the window.
    static const std::string& title();                 // "监视模式"
    static const std::string& fileOption();            // "监视文件"
    static const std::string& clipboardOption();       // "监视剪切板"
    static const std::string& syncText();              // "同步修改"
    static const std::string& syncHint();              // "在青篁笺编辑后立刻反映到剪切板中去"
    static const std::string& chooseTitle();           // "选择一个要监视的文本文件"
    static const std::vector<std::string>& periods();  // "0.5", "1.0"

    // The window opened: the fields show the monitor's state, the history
    // and the stored period ("1.0" when none is stored).
    void opened();

    // Fields (Ansi).
    MonitorMode mode = MonitorMode::File;
    std::string file;
    std::string period = "1.0";
    bool sync = false;

    // The non-empty history entries, newest first.
    const std::vector<std::string>& history() const { return history_; }

    // Only the chosen mode's group is enabled; "关监视模式" only while monitoring.
    bool fileGroupEnabled() const { return mode == MonitorMode::File; }
    bool clipboardGroupEnabled() const { return mode == MonitorMode::Clipboard; }
    bool stopEnabled() const { return monitor_.active(); }

    // "...": a file from the dialog becomes the file field. False when cancelled.
    bool chooseFile();
    // A file dropped on the window becomes the file field.
    void dropFiles(const std::vector<std::filesystem::path>& files);

    // "启用": the file goes to the history, the period to Habit.ini, and
    // monitoring starts with the window's fields. The window then closes.
    void enable();
    // "关监视模式".
    void stopMonitoring() { monitor_.stop(); }

    // The period field as seconds; an unreadable field reads as 1.0.
    double periodSeconds() const;

private:
    TextMonitor& monitor_;
    const IniFile& habits_;
    FileDialogPort& dialogs_;
    std::vector<std::string> history_;
};

}  // namespace qm
