#pragma once
// "文件交互式监视时钟": the main window's timer that drives the plug-in
// exchange. Each timeout is one PluginExchange::tick on the window's thread.

#include <QObject>
#include <QTimer>

namespace qm {

class PluginExchange;
class SettingsStore;

class PluginExchangeTimer : public QObject {
    Q_OBJECT
public:
    // The exchange must outlive the timer.
    explicit PluginExchangeTimer(PluginExchange& exchange, QObject* parent = nullptr);

    // Runs the timer with this period in milliseconds; 0 stops it (the
    // settings window's hook setExchangeTimerPeriod).
    void setPeriod(int periodMs);
    // Start-up: 50 ms when "[路径自动检查]" is on, stopped otherwise.
    void startFromSettings(const SettingsStore& settings);

    bool isActive() const { return timer_.isActive(); }
    int period() const { return timer_.isActive() ? timer_.interval() : 0; }

private:
    PluginExchange& exchange_;
    QTimer timer_;
};

}  // namespace qm
