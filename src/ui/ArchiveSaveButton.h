#pragma once
// The floating button over the top right of the editor area that saves the
// document to the archive. Dragging it with the right mouse button moves it
// (the position follows the pointer every 100 ms while the button is held);
// the feature keeps its offsets. Hovering it shows the save panel.

#include <QPoint>
#include <QTimer>
#include <QToolButton>

class QGraphicsOpacityEffect;

namespace qm {

struct SkinButton;

class ArchiveSaveButton : public QToolButton {
    Q_OBJECT
public:
    explicit ArchiveSaveButton(QWidget* parent);

    // Opacity out of 255: 220 at creation, 250 hovered, 240 inactive, 255 focused.
    int opacity() const { return opacity_; }
    // "激活" while the pointer is inside, "未激活" otherwise.
    void setActive(bool active);
    bool active() const { return active_; }
    // The skin's ZervaMINI pictures and size; the default look for nullptr.
    void applySkin(const SkinButton* button);

signals:
    // A right-button drag ended, moved by this much.
    void dragged(QPoint distance);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setOpacity(int outOf255);
    void follow();

    QGraphicsOpacityEffect* effect_ = nullptr;
    int opacity_ = 220;
    bool active_ = false;
    QTimer follow_;
    QPoint dragStartGlobal_;
    QPoint dragStartPos_;
    bool dragging_ = false;
};

}  // namespace qm
