/*
 * Builds the pop-up panel: one auto-raised tool button per common slot of the QuickFunctionModel,
 * under a caption. Button i always refers to model entry i. refresh reloads the model and relabels
 * every button, and popupAt refreshes before showing, so the panel reflects the current file each
 * time it opens. The Qt::Popup flag makes the frame close when focus leaves it.
 */
#include "ui/QuickFunctionPanel.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "ui/ExtensionWidgets.h"

namespace qm {

QuickFunctionPanel::QuickFunctionPanel(ExtensionLibrary& library, QWidget* parent)
    : QFrame(parent, Qt::Popup), model_(library) {
    setWindowTitle(QString::fromUtf8("快捷功能"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QString::fromUtf8("快捷功能"), this));
    for (int i = 0; i < kCommonSlotCount; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("slot%1").arg(i + 1));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(140);
        connect(button, &QToolButton::clicked, this, [this, i] {
            // A click on an empty slot does nothing and leaves the panel open.
            if (model_.entries()[static_cast<size_t>(i)].empty()) return;
            // The panel is hidden before the extension runs, so it does not cover whatever the
            // extension shows.
            hide();
            model_.activate(i);
        });
        buttons_[static_cast<size_t>(i)] = button;
        layout->addWidget(button);
    }
    refresh();
}

void QuickFunctionPanel::refresh() {
    model_.refresh();
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const ExtensionSlot& slot = model_.entries()[i];
        buttons_[i]->setText(fromAnsi(slot.name));
        // An empty slot shows no icon. Its name and tooltip come from the slot as they are, which
        // may be empty.
        buttons_[i]->setIcon(slot.empty() ? QIcon() : extensionIcon(slot.id, slot.icon));
        buttons_[i]->setToolTip(fromAnsi(slot.shortDescription));
    }
}

void QuickFunctionPanel::popupAt(const QPoint& globalPosition) {
    // The refresh comes before show, so entries rewritten by "设置常用扩展" appear without restarting.
    refresh();
    move(globalPosition);
    show();
    raise();
    activateWindow();
}

}  // namespace qm
