/*
 * Keeps the live backup in step with the editor. start() connects the widget's displayUpdated
 * signal. displayUpdated() skips updates that leave the change count unchanged, asks
 * LiveBackupSchedule when the next write is due and arms a single-shot timer. write() marks the
 * schedule written and hands the UTF-8 text to LiveBackupWriter. flush(), which the destructor
 * also runs, cancels the timer, writes a pending change at once and drains the writer.
 */
#include "ui/LiveBackupTimer.h"

#include <algorithm>

#include "backup/LiveBackup.h"
#include "platform/ScintillaWidget.h"

namespace qm {

LiveBackupTimer::LiveBackupTimer(ScintillaWidget& widget, const LiveBackup& backup, QObject* parent)
    : QObject(parent), widget_(&widget), backup_(backup), writer_(backup.file()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LiveBackupTimer::write);
    clock_.start();
}

LiveBackupTimer::~LiveBackupTimer() {
    flush();
}

void LiveBackupTimer::start() {
    // A second call would connect the signal twice; widget_ is a QPointer, so a widget already
    // deleted reads as null here.
    if (started_ || !widget_) return;
    started_ = true;
    // Counting from the current value means edits made before start, such as the restore, never
    // schedule a write.
    seenChanges_ = widget_->changeCount();
    connect(widget_, &ScintillaWidget::displayUpdated, this, [this](bool) { displayUpdated(); });
}

void LiveBackupTimer::displayUpdated() {
    // The widget's change count tells text changes apart from restyling,
    // caret moves and scrolling, which also report display updates.
    const std::uint64_t changes = widget_->changeCount();
    if (changes == seenChanges_) return;
    seenChanges_ = changes;
    if (!backup_.enabled()) return;
    const qint64 now = clock_.elapsed();
    const std::int64_t due = schedule_.changed(now, static_cast<std::size_t>(widget_->textLength()));
    // A due time already passed gives 0 ms: due 1000 at now 1200 fires on the next event-loop
    // pass. Restarting the single-shot timer replaces its previous interval.
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, due - now)));
}

void LiveBackupTimer::flush() {
    if (schedule_.pending()) {
        timer_.stop();
        write();
    }
    writer_.drain();
}

void LiveBackupTimer::write() {
    schedule_.written();
    if (widget_ && backup_.enabled()) writer_.submit(widget_->textUtf8());
}

}  // namespace qm
