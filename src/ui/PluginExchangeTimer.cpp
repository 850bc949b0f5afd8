/*
 * Runs a QTimer whose every timeout calls PluginExchange::tick on the exchange held by reference.
 * setPeriod starts or restarts the timer at a period and stops it for zero or any negative value;
 * startFromSettings chooses PluginExchange::kTimerPeriodMs or a stop from the plug-in exchange
 * flag.
 */
#include "ui/PluginExchangeTimer.h"

#include "extensions/PluginExchange.h"
#include "settings/SettingsStore.h"

namespace qm {

PluginExchangeTimer::PluginExchangeTimer(PluginExchange& exchange, QObject* parent)
    : QObject(parent), exchange_(exchange), timer_(this) {
    timer_.setObjectName(QString::fromUtf8("文件交互式监视时钟"));
    connect(&timer_, &QTimer::timeout, this, [this] { exchange_.tick(); });
}

void PluginExchangeTimer::setPeriod(int periodMs) {
    if (periodMs <= 0) {
        timer_.stop();
        return;
    }
    // QTimer::start on a running timer restarts it, so a new period takes effect from this call.
    timer_.start(periodMs);
}

void PluginExchangeTimer::startFromSettings(const SettingsStore& settings) {
    setPeriod(settings.flag(SettingKey::PluginExchange) ? PluginExchange::kTimerPeriodMs : 0);
}

}  // namespace qm
