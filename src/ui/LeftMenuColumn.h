#pragma once
// The left menu column that 主菜单 opens: 保存, 另存, 打开, Zerva 库, 帮助,
// 关于, above the quick directory and the recent files.

#include <QWidget>
#include <functional>
#include <vector>

#include "ui/ChromeButtons.h"

class QToolButton;

namespace qm {

struct InterfaceSkin;

class LeftMenuColumn : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> save;    // 保存
        std::function<void()> saveAs;  // 另存
        std::function<void()> open;    // 打开
        std::function<void()> about;   // 关于
    };

    LeftMenuColumn(ChromeCommands commands, Actions actions, QWidget* parent = nullptr);

    void refreshAvailability();
    // The skin's side-menu pictures (section 启动窗口) and background, or
    // the default look for nullptr.
    void applySkin(const InterfaceSkin* skin);
    QToolButton* button(const QString& caption) const;

private:
    using Entry = ChromeEntry;

    ChromeCommands commands_;
    std::vector<Entry> entries_;
};

}  // namespace qm
