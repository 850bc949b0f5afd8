/*
 * Shows the knowledge base's texts as a title list beside a fixed-width reading pane. present
 * re-reads the entries and rebuilds the titles. It keeps the previously selected title when that
 * title still exists. showCurrent loads the selected row's file from entries_, so list rows and
 * entries_ must stay in the same order.
 */
#include "ui/KnowledgeWindow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>

#include "platform/QtText.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {
KnowledgeWindow::KnowledgeWindow(KnowledgeBase base, QWidget* parent)
    : QDialog(parent), base_(std::move(base)), list_(new QListWidget), reader_(new QTextBrowser) {
    setWindowTitle(uiText("知识库"));
    setAccessibleName(uiText("知识库"));
    list_->setAccessibleName(uiText("条目"));
    reader_->setAccessibleName(uiText("内容"));
    // Clicked links are not handed to an outside program.
    reader_->setOpenExternalLinks(false);
    // The texts line their columns up with spaces.
    reader_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(list_);
    split->addWidget(reader_);
    // The reading pane takes all extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({180, 520});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(split);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
    resize(760, 520);
}

void KnowledgeWindow::present() {
    // Saved before the list is cleared, so the same title can be selected again after the reload.
    const QString current = list_->currentItem() ? list_->currentItem()->text() : QString();
    entries_ = base_.entries();
    {
        // Stops currentRowChanged from running showCurrent for each intermediate row while the
        // list is rebuilt.
        QSignalBlocker block(list_);
        list_->clear();
        for (const KnowledgeEntry& entry : entries_) list_->addItem(QString::fromStdString(entry.title));
    }
    if (entries_.empty()) {
        reader_->setPlainText(uiText("知识库里还没有条目。\n把文本文件放进此文件夹即可：\n") +
                              QString::fromStdString(base_.folder().string()));
    } else if (current.isEmpty() || !showTitle(current)) {
        list_->setCurrentRow(0);
        showCurrent();
    }
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

bool KnowledgeWindow::showTitle(const QString& title) {
    const auto found = list_->findItems(title, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list_->setCurrentItem(found.front());
    showCurrent();
    return true;
}

void KnowledgeWindow::showCurrent() {
    const int row = list_->currentRow();
    // No selection (row -1) or a row beyond entries_ leaves the pane unchanged.
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    reader_->setPlainText(QString::fromStdString(KnowledgeBase::read(entries_[row].file)));
}

}  // namespace qm
