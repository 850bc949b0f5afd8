#include "ui/TransparencyMenu.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"

namespace qm {
namespace {

const std::string& section() { return ansiLiteral("QUILLMERE"); }
const std::string& key() { return ansiLiteral("窗口透明度"); }

constexpr int kPresets[] = {100, 98, 95, 85};

std::optional<int> integerFrom(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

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

int TransparencyMenu::percentFrom(std::string_view stored) {
    return std::max(10, integerFrom(stored).value_or(100));
}

int TransparencyMenu::opacityOf(int percent) { return std::clamp(percent * 255 / 100, 0, 255); }

void TransparencyMenu::apply() {
    const int percent = percentFrom(habits_.read(section(), key(), "100"));
    window_.setWindowOpacity(opacityOf(percent) / 255.0);
    const QString text = QString::number(percent);
    bool preset = false;
    for (QAction* action : actions()) {
        if (action == custom_) continue;
        action->setChecked(action->text() == text);
        preset = preset || action->isChecked();
    }
    custom_->setChecked(!preset && percent < 100);
}

void TransparencyMenu::choose(int percent) {
    habits_.write(section(), key(), std::to_string(percent));
    apply();
}

void TransparencyMenu::askCustom() {
    const std::string current = std::to_string(percentFrom(habits_.read(section(), key(), "100")));
    const auto answer = userPrompt().input(ansiLiteral("窗口透明度（10-100）"), ansiLiteral("自定义"), current);
    const auto percent = answer ? integerFrom(*answer) : std::nullopt;
    if (percent) {
        choose(std::clamp(*percent, 10, 100));
    } else {
        apply();  // the click toggled the check mark; put it back
    }
}

}  // namespace qm
