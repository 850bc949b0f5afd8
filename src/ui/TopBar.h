#pragma once
// The bar at the top of the main window: 主菜单, 工具, 设置, 时间后退,
// 时间前进, Zerva, 知识库, 关于. 主菜单 opens the left menu column (its
// arrow and F10 the full menu); 工具 opens and closes the toolbar.

#include <QWidget>
#include <functional>
#include <vector>

#include "ui/ChromeButtons.h"
#include "ui/SkinPictures.h"

class QMenu;
class QToolButton;

namespace qm {

struct InterfaceSkin;

class TopBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleLeftColumn;  // 主菜单
        std::function<void()> toggleToolbar;     // 工具
        std::function<void()> settings;          // 设置
        std::function<void()> timeBack;          // 时间后退
        std::function<void()> timeForward;       // 时间前进
        std::function<void()> about;             // 关于
    };

    TopBar(ChromeCommands commands, Actions actions, QMenu* mainMenu, QWidget* parent = nullptr);

    // The 工具 button shows whether the toolbar is open.
    void setToolbarShown(bool shown);
    void refreshAvailability();
    void applySkin(const InterfaceSkin* skin);
    // Opens the full menu under the 主菜单 button (F10).
    void popupMainMenu();

    QToolButton* button(const QString& caption) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Entry = ChromeEntry;
    void restyle();

    ChromeCommands commands_;
    std::vector<Entry> entries_;
    QMenu* mainMenu_;
    const InterfaceSkin* skin_ = nullptr;
    SkinBand leftEnd_;  // 顶部条最左底图 over the bar's left end
    bool toolbarShown_ = false;
};

}  // namespace qm
