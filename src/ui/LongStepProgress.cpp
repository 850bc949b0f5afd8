/*
 * Drives a status-bar progress bar from report(done, total). It hides the bar when total is zero
 * or done has reached total. Otherwise it shows and repaints the bar directly, at most once every
 * 40 ms after the first report.
 */
#include "ui/LongStepProgress.h"

#include <QProgressBar>
#include <QStatusBar>

namespace qm {
namespace {

// Often enough to look smooth, rarely enough to cost nothing.
constexpr int kRepaintMs = 40;

}  // namespace

LongStepProgress::LongStepProgress(QStatusBar* statusBar, QObject* parent)
    : QObject(parent), statusBar_(statusBar), bar_(new QProgressBar(statusBar)) {
    bar_->setRange(0, 1000);
    bar_->setAccessibleName(QString::fromUtf8("进度"));
    bar_->setMaximumWidth(240);
    bar_->hide();
    statusBar_->addWidget(bar_);
}

void LongStepProgress::report(std::uint64_t done, std::uint64_t total) {
    if (total == 0 || done >= total) {
        bar_->hide();
        return;
    }
    const bool starting = bar_->isHidden();
    // The first report after the bar was hidden always paints, so a short step still shows its
    // bar.
    if (!starting && sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintMs) return;
    // Per mille of the range 0..1000: done 3 of total 8 gives 3000 / 8 = 375.
    bar_->setValue(static_cast<int>(done * 1000 / total));
    if (starting) {
        bar_->show();
        // The whole status bar is repainted on first show, so the layout makes room for the bar
        // without waiting for the event loop.
        statusBar_->repaint();
    } else {
        bar_->repaint();
    }
    sinceRepaint_.start();
}

}  // namespace qm
