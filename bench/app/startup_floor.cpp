// The floor for the start-up benchmark: the least a Qt program with this
// editor widget does before its window is on screen. Quits the same way
// the editor does under QUILLMERE_EXIT_WHEN_SHOWN, so both are timed alike.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

namespace {

class QuitWhenShown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QsciScintilla(&window));
    window.resize(800, 600);
    window.winId();
    window.windowHandle()->installEventFilter(new QuitWhenShown(&window));
    window.show();
    return app.exec();
}
