#pragma once
// A window's scan of the document (search-all, replace-all, a locate
// refresh, an extraction) on a worker thread, so that the window keeps
// painting and answering while an expression works through a large text or
// backtracks at every line. The scan reads a snapshot that the caller
// hands it and touches no widget; its end comes back on the window's
// thread. One scan at a time; "取消" or closing the window cancels it, and
// a cancelled scan ends at the engine's next call.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QTimer;

namespace qm {

class ScanGuard;

class BackgroundScan : public QObject {
    Q_OBJECT
public:
    explicit BackgroundScan(QObject* parent = nullptr);
    // Cancels a running scan and waits for its worker; `done` is not called then.
    ~BackgroundScan() override;

    bool running() const { return running_; }
    // Runs `work` on a worker thread under one ScanGuard for a text of
    // `textBytes` bytes, then `done` on this object's thread.
    void start(size_t textBytes, std::function<void(ScanGuard&)> work, std::function<void()> done);
    void cancel();
    // How far the running scan has come, 0 to 100.
    int percent() const;

signals:
    // Now and then while a scan runs, for a progress display.
    void progress(int percent);
    void runningChanged(bool running);

private:
    struct State;
    void finish();

    std::shared_ptr<State> state_;
    std::thread worker_;
    std::function<void()> done_;
    QTimer* ticker_ = nullptr;
    bool running_ = false;
};

}  // namespace qm
