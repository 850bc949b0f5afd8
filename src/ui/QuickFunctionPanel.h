#pragma once
// The quick-function panel "快捷功能": a small pop-up with the eight common
// extensions of LikePI.ini, each with its icon and name and its short
// description as tooltip; clicking one runs it. It hides when it loses the
// focus. The main window creates it at start-up and pops it up on a right
// click of the library button and on Ctrl+8 in the editor.

#include <QFrame>
#include <array>

#include "extensions/QuickFunctionModel.h"

class QToolButton;

namespace qm {

class QuickFunctionPanel : public QFrame {
    Q_OBJECT
public:
    explicit QuickFunctionPanel(ExtensionLibrary& library, QWidget* parent = nullptr);

    // Reads LikePI.ini again (after "设置常用扩展" wrote it).
    void refresh();
    // Refreshes and shows the panel with its top left corner at a screen position.
    void popupAt(const QPoint& globalPosition);

    QuickFunctionModel& model() { return model_; }
    QToolButton* slotButton(int index) const { return buttons_[static_cast<size_t>(index)]; }

private:
    QuickFunctionModel model_;
    std::array<QToolButton*, kCommonSlotCount> buttons_{};
};

}  // namespace qm
