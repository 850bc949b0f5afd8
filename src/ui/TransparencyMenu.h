#pragma once
// The window transparency: "窗口透明度" of Habit.ini in percent, applied as
// the window's opacity, and the menu that chooses it.

#include <QMenu>

#include <string_view>

namespace qm {

class HabitStore;

class TransparencyMenu : public QMenu {
    Q_OBJECT
public:
    TransparencyMenu(QWidget& window, const HabitStore& habits, QWidget* parent = nullptr);

    // The stored percent; below 10 becomes 10, unreadable is 100.
    static int percentFrom(std::string_view stored);
    // Of 255: percent x 2.55, truncated.
    static int opacityOf(int percent);

    // Reads the stored value, sets the window's opacity and the check marks.
    void apply();

private:
    void choose(int percent);
    void askCustom();

    QWidget& window_;
    const HabitStore& habits_;
    QAction* custom_ = nullptr;
};

}  // namespace qm
