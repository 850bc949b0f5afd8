#pragma once
// "工具条": the strip of tool buttons under the top bar (搜索 … 快捷), in one
// of the three styles of "[工具条图标样式]": 1 captions, 2 pictures,
// 3 sunken pictures. Opened and closed by the top bar's 工具 button and by
// the command start:ts.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/ChromeButtons.h"

class QHBoxLayout;
class QPoint;
class QToolButton;

namespace qm {

struct InterfaceSkin;

class ToolBarStrip : public QWidget {
    Q_OBJECT
public:
    // quickFunctions: "快捷", the quick-function panel, which always exists.
    ToolBarStrip(ChromeCommands commands, std::function<void()> quickFunctions, QWidget* parent = nullptr);

    // 1 "文字样式", 2 "图标样式", 3 "凹陷图标样式"; anything else reads as 1.
    void setStyleNumber(int style);
    int styleNumber() const { return style_; }

    // Enables the buttons whose command a feature provides now.
    void refreshAvailability();
    // Pictures, sizes and the strip's height from an interface skin, or
    // the default look for nullptr.
    void applySkin(const InterfaceSkin* skin);

    // The button with this caption (tests, the key table).
    QToolButton* button(const QString& caption) const;
    // The command of the button at a point of the strip, if a command button is there.
    std::optional<FeatureCommand> commandAt(const QPoint& point) const;

    // Opened or closed (the widget's own visibility waits for the window).
    void setExpanded(bool expanded);
    bool expanded() const { return !isHidden(); }
    void toggle() { setExpanded(!expanded()); }

signals:
    void expandedChanged(bool expanded);

private:
    struct Entry {
        const char* caption;
        FeatureCommand command;
        bool isCommand;  // false: 快捷
        const char* key;
        QToolButton* button = nullptr;
    };
    void restyle();

    ChromeCommands commands_;
    std::vector<Entry> entries_;
    int style_ = 1;
    const InterfaceSkin* skin_ = nullptr;
};

}  // namespace qm
