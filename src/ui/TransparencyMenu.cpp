/*
 * A submenu of four preset percentages and 自定义, all checkable. choose stores a percent in the
 * habits, and apply sets the window's opacity and redraws the ticks from the stored value.
 */
#include "ui/TransparencyMenu.h"

#include <string>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

// The offered presets; 100 is fully opaque.
constexpr int kPresets[] = {100, 98, 95, 85};

}  // namespace

TransparencyMenu::TransparencyMenu(QWidget& window, const HabitStore& habits, QWidget* parent)
    : QMenu(QString::fromUtf8("透明度"), parent), window_(window), habits_(habits) {
    for (int percent : kPresets) {
        QAction* action = addAction(QString::number(percent));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, percent] { choose(percent); });
    }
    custom_ = addAction(QString::fromUtf8("自定义"));
    custom_->setCheckable(true);
    connect(custom_, &QAction::triggered, this, [this] { askCustom(); });
}

void TransparencyMenu::apply() {
    const int percent = habits_.transparencyPercent();
    // opacityOf gives a value out of 255, scaled here to Qt's 0.0–1.0.
    window_.setWindowOpacity(WindowHabits::opacityOf(percent) / 255.0);
    const QString text = QString::number(percent);
    bool preset = false;
    for (QAction* action : actions()) {
        if (action == custom_) continue;
        // A preset is ticked only when its text equals the stored percent and 自定义 was not the last
        // choice.
        action->setChecked(!customChosen_ && action->text() == text);
        preset = preset || action->isChecked();
    }
    // 自定义 is also ticked when a stored value below 100 matches no preset: 90 ticks no preset, so
    // preset stays false and 90 < 100 ticks 自定义.
    custom_->setChecked(customChosen_ || (!preset && percent < 100));
}

void TransparencyMenu::choose(int percent, bool custom) {
    // A preset click resets this to false, so the tick moves back to the preset.
    customChosen_ = custom;
    habits_.writeTransparencyPercent(percent);
    apply();
}

void TransparencyMenu::askCustom() {
    const std::string current = std::to_string(habits_.transparencyPercent());
    const auto answer =
        userPrompt().input("输入窗口透明度（10~100%），100为完全可见，0为完全不可见", "窗口透明度", current);
    // Below 10 the window could no longer be found to undo it: raised to 10.
    const auto percent = answer ? WindowHabits::typedPercent(*answer) : std::nullopt;
    if (percent) {
        choose(*percent, true);
    } else {
        apply();  // the click toggled the check mark; put it back
    }
}

}  // namespace qm
