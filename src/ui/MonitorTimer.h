#pragma once
// The monitor's timer: ticks the process's TextMonitor with its period
// while monitoring is active. It lives as long as the main window, so
// monitoring goes on after the monitor window is closed.

#include <QObject>
#include <QTimer>

namespace qm {

class TextMonitor;

class MonitorTimer : public QObject {
    Q_OBJECT
public:
    // The monitor must outlive this object; this object becomes its only
    // start/stop listener.
    explicit MonitorTimer(TextMonitor& monitor, QObject* parent = nullptr);
    ~MonitorTimer() override;

    TextMonitor& monitor() { return monitor_; }
    bool running() const { return timer_.isActive(); }
    int period() const { return timer_.interval(); }

signals:
    // Monitoring started or stopped: the mode label shows while active.
    void activeChanged(bool active);

private:
    TextMonitor& monitor_;
    QTimer timer_;
};

}  // namespace qm
