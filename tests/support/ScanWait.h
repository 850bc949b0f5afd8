#pragma once
// Lets the window's thread run until a window's background scan has ended
// and its end has been handled, as a user waits for the list to fill.

#include <QCoreApplication>
#include <QEventLoop>

#include "ui/BackgroundScan.h"

namespace qm::test {

inline void finishScan(BackgroundScan& scan) {
    while (scan.running()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace qm::test
