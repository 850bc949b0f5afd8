/*
 * Runs the unpacking on a QThread while a local QEventLoop keeps the window responsive. The work's
 * progress callback posts bar updates to the dialog and reads a shared stop flag that 取消 sets. The
 * loop quits when the thread finishes, and then the thread and the dialog are deleted.
 */
#include "ui/UnpackProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

#include "ui/ToolWindowSupport.h"

namespace qm {

void unpackWithProgress(QWidget* parent, const std::function<void(const ZipProgress& progress)>& work) {
    const QString caption = QStringLiteral("正在解压…");
    using toolui::button;
    using toolui::named;
    // A range of 0..0 shows a busy bar until the first progress arrives.
    auto* dialog = named(new QProgressDialog(caption, QString(), 0, 0, parent), caption);
    dialog->setWindowTitle(QStringLiteral("解压"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Shown at once: while it is up, nothing typed reaches the document
    // that the unpacked one is about to replace.
    dialog->setMinimumDuration(0);
    auto* cancel = button(QStringLiteral("取消"), dialog);
    dialog->setCancelButton(cancel);
    // Shared, so the flag lives as long as the later of the cancel slot and the worker's callback.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [stop, cancel] {
        stop->store(true);
        cancel->setEnabled(false);
    });

    // Queued to the dialog: calls still on their way when it is gone are dropped.
    const ZipProgress progress = [dialog, stop](std::uint64_t done, std::uint64_t total) {
        // Totals above INT_MAX are scaled to fit the bar's int range: done 3e9 of 6e9 gives
        // 1073741823 of 2147483647.
        const int maximum = static_cast<int>(std::min<std::uint64_t>(total, INT_MAX));
        const int value = total > 0 ? static_cast<int>(std::min(done, total) * maximum / total) : 0;
        QMetaObject::invokeMethod(
            dialog,
            [dialog, maximum, value] {
                dialog->setMaximum(maximum);
                dialog->setValue(value);
            },
            Qt::QueuedConnection);
        // False tells the work to stop once 取消 was pressed.
        return !stop->load();
    };
    QEventLoop loop;
    QThread* thread = QThread::create([&work, progress] { work(progress); });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    dialog->show();
    thread->start();
    loop.exec();
    // The thread's run has fully ended before the thread is deleted.
    thread->wait();
    delete thread;
    dialog->hide();
    delete dialog;
}

}  // namespace qm
