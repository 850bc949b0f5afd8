#pragma once
// The window transparency: "窗口透明度" of Habit.ini in percent, applied as
// the window's opacity, and the menu that chooses it.

#include <QMenu>

#include "settings/WindowHabits.h"

namespace qm {

class HabitStore;

class TransparencyMenu : public QMenu {
    Q_OBJECT
public:
    TransparencyMenu(QWidget& window, const HabitStore& habits, QWidget* parent = nullptr);

    // Reads the stored value, sets the window's opacity and the check marks.
    void apply();

private:
    void choose(int percent, bool custom = false);
    void askCustom();

    QWidget& window_;
    WindowHabits habits_;
    QAction* custom_ = nullptr;
    bool customChosen_ = false;  // "自定义" was the last choice: it keeps the tick
};

}  // namespace qm
