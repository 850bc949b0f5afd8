/*
 * Builds the top bar's nine buttons through the shared chrome-button helpers and gives them a
 * skin's pictures or drawn glyphs. The constructor lays out the row, then runs restyle and
 * refreshAvailability; applySkin reruns restyle, and paintEvent draws the left-end band that
 * restyle prepares. Entry 0 carries the main menu, and entry 1 (工具) is checkable and mirrors
 * setToolbarShown.
 */
#include "ui/TopBar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QToolButton>

#include "appearance/InterfaceSkin.h"
#include "platform/QtText.h"
#include "ui/SkinPictures.h"

namespace qm {
namespace {

// Colour of the one-character glyph pictures used where a skin gives no picture.
const QColor kGlyphColour(0x4a, 0x7a, 0x5c);

}  // namespace

TopBar::TopBar(ChromeCommands commands, Actions actions, QMenu* mainMenu, QWidget* parent)
    : QWidget(parent), commands_(std::move(commands)), mainMenu_(mainMenu) {
    setObjectName(QStringLiteral("topBar"));
    setAccessibleName(uiText("顶部条"));
    // Order matters: entries_[0] must be 主菜单 and entries_[1] 工具, since later code reaches them by
    // index.
    entries_ = {
        {"主菜单", actions.toggleLeftColumn, FeatureCommand::Search, "F10"},
        {"工具", actions.toggleToolbar, FeatureCommand::Search, ""},
        {"设置", actions.settings, FeatureCommand::Search, ""},
        {"时间后退", actions.timeBack, FeatureCommand::Search, "Alt+Left"},
        {"时间前进", actions.timeForward, FeatureCommand::Search, "Alt+Right"},
        {"Zerva", {}, FeatureCommand::Archive, ""},
        {"知识库", {}, FeatureCommand::Knowledge, ""},
        {"Markdown", {}, FeatureCommand::MarkdownPreview, ""},
        {"关于", actions.about, FeatureCommand::Search, ""},
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (Entry& entry : entries_) {
        QToolButton* button = makeChromeButton(entry, commands_, this);
        row->addWidget(button);
        // The editing buttons stand apart from the window's own.
        if (uiText(entry.caption) == uiText("设置") || uiText(entry.caption) == uiText("时间前进")) row->addSpacing(10);
        // The stretch after 时间前进 pushes Zerva, 知识库, Markdown and 关于 to the bar's right end.
        if (uiText(entry.caption) == uiText("时间前进")) row->addStretch(1);
    }
    QToolButton* menuButton = entries_.front().button;
    menuButton->setMenu(mainMenu_);
    // MenuButtonPopup: a click on the button runs its action, and its arrow drops the full menu.
    menuButton->setPopupMode(QToolButton::MenuButtonPopup);
    // Checkable so the 工具 button can show whether the toolbar is open.
    entries_[1].button->setCheckable(true);
    restyle();
    refreshAvailability();
}

void TopBar::restyle() {
    int height = 32;
    // Height 32 unless the skin gives a positive one.
    if (skin_ && skin_->topBar.height > 0) height = skin_->topBar.height;
    setMinimumHeight(height);
    paintSkinBackground(*this, skin_ ? skin_->topBar.background : std::filesystem::path());
    leftEnd_ = SkinBand(skin_ ? skin_->topBar.leftBackground : std::filesystem::path(), {}, {});
    update();
    for (Entry& entry : entries_) {
        const QString caption = uiText(entry.caption);
        QIcon icon;
        if (skin_) {
            const SkinButton picture = skin_->topButton(entry.caption);
            icon = skinButtonIcon(*skin_, picture);
            // A positive picture width or height fixes the button's size; zero leaves it to the
            // layout.
            if (picture.width > 0) entry.button->setFixedWidth(picture.width);
            if (picture.height > 0) entry.button->setFixedHeight(picture.height);
        }
        // Also taken with a skin when it gives no usable picture for this caption.
        if (icon.isNull()) {
            // One character for the picture; the two time steps are told apart by their arrows.
            QString glyph = caption;
            if (caption == uiText("时间后退"))
                glyph = uiText("←");
            else if (caption == uiText("时间前进"))
                glyph = uiText("→");
            else if (caption == uiText("Zerva"))
                glyph = uiText("Z");
            icon = glyphIcon(glyph, kGlyphColour);
        }
        entry.button->setIcon(icon);
        entry.button->setIconSize(QSize(18, 18));
    }
    // The 工具 button gets its own picture for the checked (On) state, so its pressed look follows
    // setToolbarShown.
    if (skin_ && !skin_->toolButtonDown.empty()) {
        QIcon tool = entries_[1].button->icon();
        tool.addPixmap(QPixmap(QString::fromStdString(skin_->toolButtonDown.string())), QIcon::Normal, QIcon::On);
        entries_[1].button->setIcon(tool);
    }
}

void TopBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Without a left-end picture, the plain widget painting is all there is.
    if (leftEnd_.isNull()) return;
    QPainter painter(this);
    leftEnd_.paint(painter, rect());
}

void TopBar::applySkin(const InterfaceSkin* skin) {
    skin_ = skin;
    restyle();
}

void TopBar::setToolbarShown(bool shown) {
    toolbarShown_ = shown;
    // Only the check mark; opening or closing the toolbar is left to the caller.
    entries_[1].button->setChecked(shown);
}

void TopBar::refreshAvailability() {
    for (Entry& entry : entries_) {
        showChromeAvailability(entry, commands_);
    }
    // Set after the loop, so it replaces whatever tooltip the loop gave 主菜单.
    entries_[0].button->setToolTip(uiText("主菜单 (F10)：单击展开左侧菜单栏，箭头打开全部菜单"));
}

void TopBar::popupMainMenu() {
    QToolButton* menuButton = entries_.front().button;
    // Opens at the button's bottom-left corner, mapped to screen coordinates.
    mainMenu_->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
}

QToolButton* TopBar::button(const QString& caption) const {
    for (const Entry& entry : entries_)
        if (uiText(entry.caption) == caption) return entry.button;
    return nullptr;
}

}  // namespace qm
