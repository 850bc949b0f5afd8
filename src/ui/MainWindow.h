#pragma once

#include <QMainWindow>

namespace qm {

// Wires the windows and models together; holds none of their logic.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace qm
