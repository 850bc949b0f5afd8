#include "ui/ToolWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qm {

void placeInsideScreen(QWidget& window) {
    QWidget* anchor = window.parentWidget() ? window.parentWidget()->window() : &window;
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Room for the title bar the window manager adds.
    const int frame = 32;
    QSize size = window.size().boundedTo(QSize(area.width(), area.height() - frame));
    size = size.expandedTo(window.minimumSizeHint().boundedTo(size));
    window.resize(size);
    QPoint at = window.isVisible() || !window.parentWidget()
                    ? window.pos()
                    : anchor->geometry().center() - QPoint(size.width() / 2, size.height() / 2);
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height() - frame)));
    window.move(at);
}

}  // namespace qm
