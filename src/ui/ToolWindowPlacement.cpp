#include "ui/ToolWindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qm {
namespace {

// Where each tool window was when the user last closed it, by its title:
// most tool windows are made anew each time they open.
QHash<QString, QPoint>& lastPlaces() {
    static QHash<QString, QPoint> places;
    return places;
}

class PlaceMemory : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            auto* window = static_cast<QWidget*>(watched);
            lastPlaces()[window->windowTitle()] = window->pos();
        }
        return false;
    }
};

}  // namespace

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
    QPoint at = window.pos();
    if (!window.isVisible() && window.parentWidget()) {
        if (!window.property("qmPlaceRemembered").toBool()) {
            window.setProperty("qmPlaceRemembered", true);
            window.installEventFilter(new PlaceMemory(&window));
        }
        const QRect main = anchor->frameGeometry();
        if (auto last = lastPlaces().constFind(window.windowTitle()); last != lastPlaces().constEnd()) {
            at = *last;  // where the user left it
        } else if (main.right() + 1 + size.width() <= area.right() + 1) {
            at = QPoint(main.right() + 1, main.top());  // beside the main window, right
        } else if (main.left() - size.width() >= area.left()) {
            at = QPoint(main.left() - size.width(), main.top());  // or left
        } else {
            // No room beside it: over its right part, so the text's start stays in sight.
            at = QPoint(main.right() + 1 - size.width(), main.top() + frame * 2);
        }
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height() - frame)));
    window.move(at);
}

}  // namespace qm
