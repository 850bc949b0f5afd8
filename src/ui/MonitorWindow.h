#pragma once
// The monitor window "监视模式" (not modal) over MonitorWindowModel: the
// file group (history list, "..." and drops), the period list, the
// clipboard group with "同步修改", and "启用", "关监视模式", "返回". The
// main window keeps one and shows it again with present().

#include <QWidget>

#include "backup/MonitorWindowModel.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace qm {

class MonitorWindow : public QWidget {
    Q_OBJECT
public:
    // All three must outlive the window.
    MonitorWindow(TextMonitor& monitor, const IniFile& habits, FileDialogPort& dialogs, QWidget* parent = nullptr);

    // Opens (or raises) the window with the fields of the monitor's state.
    void present();
    MonitorWindowModel& model() { return model_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Controls from the model, and the model from the controls.
    void showModel();
    void takeFields();

    MonitorWindowModel model_;
    QRadioButton* fileOption_ = nullptr;
    QRadioButton* clipboardOption_ = nullptr;
    QComboBox* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* period_ = nullptr;
    QCheckBox* sync_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool showing_ = false;
};

}  // namespace qm
