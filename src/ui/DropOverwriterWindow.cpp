/*
 * A tool window with two drop areas. Files dropped on the left choose the target through
 * DropOverwriter::setTarget. Files dropped on the right go to overwrite(), which replaces the
 * target. The target's name appears below only when setTarget accepts the drop. A failed replace
 * shows a message. A successful one moves the arrow between the areas 8 pixels left and moves it
 * back after 150 ms.
 */
#include "ui/DropOverwriterWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "ui/FileDrops.h"
#include "ui/ToolWindowPlacement.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;

DropOverwriterWindow::DropOverwriterWindow(UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool), prompt_(prompt) {
    setWindowTitle(QStringLiteral("文件拖放替换"));
    setWindowOpacity(DropOverwriter::kOpacity / 255.0);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new FileDropArea(
                        QStringLiteral("拖放到这以被替换"),
                        [this](const std::vector<std::filesystem::path>& files) { dropOnLeft(files); }, this),
                    0, 0);
    arrow_ = named(new QLabel(QStringLiteral("←"), this), QStringLiteral("替换方向"));
    arrow_->setAlignment(Qt::AlignCenter);
    QFont font = arrow_->font();
    // The arrow is drawn at twice the default point size.
    font.setPointSize(font.pointSize() * 2);
    arrow_->setFont(font);
    grid->addWidget(arrow_, 0, 1);
    grid->addWidget(new FileDropArea(
                        QStringLiteral("拖放到这以替换左边的文件"),
                        [this](const std::vector<std::filesystem::path>& files) { dropOnRight(files); }, this),
                    0, 2);
    targetName_ = named(new QLabel(this), QStringLiteral("被替换的文件"));
    grid->addWidget(targetName_, 1, 0, 1, 3);
    resize(380, 150);
}

void DropOverwriterWindow::present() {
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

void DropOverwriterWindow::dropOnLeft(const std::vector<std::filesystem::path>& files) {
    // A rejected drop leaves the target and its label as they were.
    if (overwriter_.setTarget(files)) targetName_->setText(q(overwriter_.targetName()));
}

bool DropOverwriterWindow::dropOnRight(const std::vector<std::filesystem::path>& files) {
    if (!overwriter_.overwrite(files)) {
        // Both texts are converted from UTF-8 to the ANSI form that UserPrompt::message takes.
        prompt_.message(utf8ToAnsi(DropOverwriter::failureText()), utf8ToAnsi(DropOverwriter::failureTitle()));
        return false;
    }
    // The arrow jumps towards the replaced file and comes back.
    const QPoint rest = arrow_->pos();
    arrow_->move(rest - QPoint(8, 0));
    // The arrow is the timer's context object, so the move back is dropped if the label is
    // destroyed first; rest is captured by value.
    QTimer::singleShot(150, arrow_, [arrow = arrow_, rest] { arrow->move(rest); });
    return true;
}

}  // namespace qm
