#pragma once
// The timed-save window "定时保存" (not modal) over TimedSaveModel: the
// interval in minutes and seconds, the seconds left, "开始"/"停止",
// "隐藏窗口" (saving goes on) and "退出". The timed save lives while the
// window exists, hidden or not; closing it ends the timed save and gives
// the main window its title back. The window deletes itself when closed.

#include <QTimer>
#include <QWidget>

#include "backup/TimedSaveModel.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class TimedSaveWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSecondMilliseconds = 1000;

    TimedSaveWindow(TimedSaveHooks hooks, QWidget* parent = nullptr);

    TimedSaveModel& model() { return model_; }
    // The one-second timer's step (tests call it directly).
    void secondTick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();

    TimedSaveModel model_;
    QTimer seconds_;
    QLineEdit* minutesField_ = nullptr;
    QLineEdit* secondsField_ = nullptr;
    QLabel* remaining_ = nullptr;
    QPushButton* startStop_ = nullptr;
};

}  // namespace qm
