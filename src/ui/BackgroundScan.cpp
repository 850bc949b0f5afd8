/*
 * Runs one scan at a time on a std::thread. start() builds a shared State that holds the text's
 * byte count, a cancel flag and a ScanGuard that watches that flag. While the scan runs, a 100 ms
 * timer emits progress from percent(). When the work returns, the worker queues finish() onto this
 * object's thread. finish() joins the worker, stops the timer and then calls done.
 */
#include "ui/BackgroundScan.h"

#include <QTimer>
#include <algorithm>

#include "search/ScanGuard.h"

namespace qm {

struct BackgroundScan::State {
    // The guard gets the flag's address, so setting cancel from this thread is what stops the scan
    // inside the guard.
    explicit State(size_t bytes) : textBytes(bytes), guard(bytes, &cancel) {}
    size_t textBytes;
    std::atomic<bool> cancel = false;
    ScanGuard guard;
};

BackgroundScan::BackgroundScan(QObject* parent) : QObject(parent), ticker_(new QTimer(this)) {
    ticker_->setInterval(100);
    connect(ticker_, &QTimer::timeout, this, [this] { emit progress(percent()); });
}

BackgroundScan::~BackgroundScan() {
    if (state_) state_->cancel = true;
    if (worker_.joinable()) worker_.join();
}

void BackgroundScan::start(size_t textBytes, std::function<void(ScanGuard&)> work, std::function<void()> done) {
    // A second start while one is running is ignored, and its done is never called.
    if (running_) return;
    running_ = true;
    done_ = std::move(done);
    state_ = std::make_shared<State>(textBytes);
    worker_ = std::thread([this, state = state_, work = std::move(work)] {
        work(state->guard);
        // Dropped by Qt when this object is gone; the destructor joins first.
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
    });
    ticker_->start();
    emit runningChanged(true);
}

void BackgroundScan::cancel() {
    if (state_) state_->cancel = true;
}

int BackgroundScan::percent() const {
    if (!state_ || state_->textBytes == 0) return 0;
    // The guard's reached offset is scaled to a percentage: 250 bytes reached of 1000 gives 25.
    // min caps the result at 100.
    return static_cast<int>(std::min<size_t>(100, state_->guard.reachedOffset() * 100 / state_->textBytes));
}

void BackgroundScan::finish() {
    if (worker_.joinable()) worker_.join();
    ticker_->stop();
    running_ = false;
    // done_ is emptied and running_ cleared before the signal and the callback, so a handler that
    // starts a new scan keeps its own done_.
    std::function<void()> done = std::move(done_);
    done_ = nullptr;
    emit runningChanged(false);
    if (done) done();
}

}  // namespace qm
