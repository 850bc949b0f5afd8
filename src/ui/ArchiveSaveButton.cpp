/*
 * Floating tool button that saves to the archive on a left click and can be moved by holding the
 * right button. Its opacity comes from a QGraphicsOpacityEffect: 240 at rest, 250 while the
 * pointer is over it, 255 while it has the focus. A right press starts a 100 ms timer that moves
 * the button after the cursor; the release emits dragged with the whole distance for the owner to
 * store and apply.
 */
#include "ui/ArchiveSaveButton.h"

#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QStyle>

#include "appearance/InterfaceSkin.h"
#include "ui/SkinPictures.h"

namespace qm {

ArchiveSaveButton::ArchiveSaveButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("archiveSaveButton"));
    setText(QStringLiteral("Zerva"));
    setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setFixedSize(28, 28);
    setToolTip(
        QStringLiteral("<font color=#5c8521>按下 把当前文本保存到Zerva库</font>"
                       "<font color=#A5A8A6> 按住右键可移动本按钮</font>"));
    setAccessibleName(QStringLiteral("把当前文本保存到Zerva库"));
    effect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect_);
    setOpacity(220);
    setActive(false);
    follow_.setInterval(100);
    connect(&follow_, &QTimer::timeout, this, &ArchiveSaveButton::follow);
}

// A null skin or one whose picture gives a null icon falls back to the standard save icon; a width
// or height of 0 or less falls back to 28, and the icon is 4 px smaller, e.g. 32×24 gives 28×20.
void ArchiveSaveButton::applySkin(const SkinButton* button) {
    QIcon icon;
    if (button) icon = skinButtonIcon(InterfaceSkin{}, *button);
    setIcon(icon.isNull() ? style()->standardIcon(QStyle::SP_DialogSaveButton) : icon);
    const int width = button && button->width > 0 ? button->width : 28;
    const int height = button && button->height > 0 ? button->height : 28;
    setFixedSize(width, height);
    setIconSize(QSize(width - 4, height - 4));
}

// 0–255 maps onto 0.0–1.0, so 240 gives about 0.94.
void ArchiveSaveButton::setOpacity(int outOf255) {
    opacity_ = outOf255;
    effect_->setOpacity(outOf255 / 255.0);
}

void ArchiveSaveButton::setActive(bool active) {
    active_ = active;
    setAccessibleDescription(active ? QStringLiteral("激活") : QStringLiteral("未激活"));
    // While focused the opacity stays at the 255 set on focus-in.
    if (!hasFocus()) setOpacity(active ? 250 : 240);
}

// Other buttons go to QToolButton so a left click still emits clicked; a right press never reaches
// it.
void ArchiveSaveButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) return QToolButton::mousePressEvent(event);
    dragging_ = true;
    dragStartGlobal_ = event->globalPosition().toPoint();
    dragStartPos_ = pos();
    follow_.start();
}

// Position is the press-time position plus the cursor's travel since the press.
void ArchiveSaveButton::follow() {
    if (dragging_) move(dragStartPos_ + (QCursor::pos() - dragStartGlobal_));
}

// The dragged distance runs from press to release point; the owner then re-places the button from
// its offsets.
void ArchiveSaveButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton || !dragging_) return QToolButton::mouseReleaseEvent(event);
    dragging_ = false;
    follow_.stop();
    emit dragged(event->globalPosition().toPoint() - dragStartGlobal_);
}

void ArchiveSaveButton::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    setActive(true);
}

void ArchiveSaveButton::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    setActive(false);
}

void ArchiveSaveButton::focusInEvent(QFocusEvent* event) {
    QToolButton::focusInEvent(event);
    setOpacity(255);
}

// Drops back to the hover level, 250 or 240.
void ArchiveSaveButton::focusOutEvent(QFocusEvent* event) {
    QToolButton::focusOutEvent(event);
    setOpacity(active_ ? 250 : 240);
}

}  // namespace qm
