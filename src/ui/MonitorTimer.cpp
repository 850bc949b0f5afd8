/*
 * Drives a TextMonitor: a Qt timer calls monitor_.tick() each period, and the monitor's active
 * callback starts and stops that timer and re-emits the state.
 */
#include "ui/MonitorTimer.h"

#include "backup/TextMonitor.h"

namespace qm {

MonitorTimer::MonitorTimer(TextMonitor& monitor, QObject* parent) : QObject(parent), monitor_(monitor) {
    connect(&timer_, &QTimer::timeout, this, [this] { monitor_.tick(); });
    monitor_.setActiveChanged([this](bool active) {
        if (active)
            timer_.start(monitor_.setup().periodMilliseconds());
        else
            timer_.stop();
        emit activeChanged(active);
    });
}

MonitorTimer::~MonitorTimer() {
    // Clears the callback so the monitor cannot call into a destroyed object.
    monitor_.setActiveChanged({});
}

}  // namespace qm
