/*
 * Shows a strip in the palette's highlight colour across the top of its parent, widening it on
 * each timer tick until the model's tick() returns false. It ignores mouse events, so clicks reach
 * the widgets beneath.
 */
#include "ui/SaveIndicatorBar.h"

#include <QPainter>

namespace qm {

SaveIndicatorBar::SaveIndicatorBar(QWidget* area) : QWidget(area) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(SaveIndicator::kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &SaveIndicatorBar::step);
    hide();
}

void SaveIndicatorBar::start(bool realTime) {
    model_.start(parentWidget()->width(), realTime);
    // The strip starts zero wide; the first tick gives it its real length.
    setGeometry(0, 0, 0, model_.height());
    raise();
    show();
    timer_.start();
}

void SaveIndicatorBar::step() {
    if (!model_.tick()) {
        timer_.stop();
        hide();
        return;
    }
    setGeometry(0, 0, model_.length(), model_.height());
}

void SaveIndicatorBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
}

}  // namespace qm
