#include "ui/MainWindow.h"

namespace qm {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quillmere"));
    resize(900, 640);
}

}  // namespace qm
