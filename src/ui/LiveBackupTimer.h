#pragma once
// Keeps the live backup up to date from the editor widget: after each
// display update that follows a change of the text (never after caret
// moves or scrolling alone) a write is scheduled by LiveBackupSchedule; when
// the timer says it is due, LiveBackupWriter copies the text and writes it
// on its own thread. Closing writes what is still pending and waits for it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>

#include "backup/LiveBackupSchedule.h"
#include "backup/LiveBackupWriter.h"

namespace qm {

class LiveBackup;
class ScintillaWidget;

class LiveBackupTimer : public QObject {
    Q_OBJECT
public:
    // The backup must outlive this object.
    LiveBackupTimer(ScintillaWidget& widget, const LiveBackup& backup, QObject* parent = nullptr);
    // Writes a pending change while the widget still exists; a window that
    // deletes its widget first calls flush() before that.
    ~LiveBackupTimer() override;

    // Starts following the widget. Called after the start-up restore, so
    // that the empty document of the start never overwrites the text of
    // the last run before it could come back.
    void start();
    // Writes a pending change now and returns once it is on disk.
    void flush();
    bool pending() const { return schedule_.pending(); }
    // Writes handed to the writer's thread and finished.
    std::uint64_t writes() const { return writer_.writes(); }

private:
    void displayUpdated();
    void write();

    QPointer<ScintillaWidget> widget_;
    const LiveBackup& backup_;
    LiveBackupSchedule schedule_;
    LiveBackupWriter writer_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::uint64_t seenChanges_ = 0;
    bool started_ = false;
};

}  // namespace qm
