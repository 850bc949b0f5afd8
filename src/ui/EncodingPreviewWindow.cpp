/*
 * A tool window that lists files with their text decoded four ways and converts them all to one
 * encoding. EncodingPreviewList holds the rows. Each operation changes the list first, and then
 * showRows() rebuilds the whole tree from it: a fill from a drop, a refresh, a removal or a
 * conversion. fill, refresh and convertAll call applySettings first, so the list decodes with the
 * current ANSI code page and codec policy. The table's context menu offers refresh, removal of the
 * selected rows and an about message.
 */
#include "ui/EncodingPreviewWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "ui/FileDrops.h"
#include "ui/ToolWindowPlacement.h"
#include "ui/ToolWindowSupport.h"

namespace qm {
namespace {

using toolui::named;
using toolui::q;

// The pictures of the four encodings, by EncodingPreviewRow::icon().
QIcon encodingIcon(int icon) {
    static const QColor colours[] = {QColor(0x60, 0x7D, 0x8B), QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0),
                                     QColor(0x6A, 0x1B, 0x9A)};
    static const char* letters[] = {"A", "8", "U", "B"};
    // Icon numbers outside 1–4 clamp to the nearest end: 0 draws the first colour with "A", and 7
    // draws the fourth with "B".
    const int at = std::clamp(icon, 1, 4) - 1;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours[at]);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(letters[at]));
    return QIcon(pixmap);
}

}  // namespace

EncodingPreviewWindow::EncodingPreviewWindow(const SettingsStore& settings, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool), settings_(settings), prompt_(prompt) {
    setWindowTitle(QStringLiteral("文本编码预览"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    table_ = named(new QTreeWidget(this), QStringLiteral("文件列表"));
    table_->setColumnCount(6);
    table_->setHeaderLabels({QStringLiteral("文件名"), QStringLiteral("ANSI"), QStringLiteral("UTF-8"),
                             QStringLiteral("Unicode"), QStringLiteral("Unicode BE"), QStringLiteral("路径")});
    table_->setRootIsDecorated(false);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setUniformRowHeights(true);
    // Columns 1–4 hold the four decodings, between the name in column 0 and the path in column 5.
    for (int column = 1; column <= 4; ++column) table_->setColumnWidth(column, 160);
    layout->addWidget(table_, 1);

    auto* row = new QHBoxLayout;
    safeMode_ = named(new QCheckBox(QStringLiteral("安全模式(转换后备份源文件)"), this),
                      QStringLiteral("安全模式(转换后备份源文件)"));
    // Safe mode starts checked, so conversions back up their source files unless the user unticks
    // it.
    safeMode_->setChecked(true);
    row->addWidget(safeMode_);
    row->addStretch(1);
    const auto& captions = EncodingPreviewList::convertCaptions();
    // The button index is cast directly to TextEncoding, so the caption order must follow the
    // enum's order.
    for (int encoding = 0; encoding < 4; ++encoding) {
        const QString caption = q(captions[static_cast<size_t>(encoding)]);
        auto* button = named(new QPushButton(caption, this), caption);
        connect(button, &QPushButton::clicked, this,
                [this, encoding] { convertAll(static_cast<TextEncoding>(encoding)); });
        row->addWidget(button);
    }
    layout->addLayout(row);
    progress_ = named(new QProgressBar(this), QStringLiteral("进度"));
    progress_->hide();
    layout->addWidget(progress_);

    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("刷新"), this, &EncodingPreviewWindow::refresh);
        menu.addAction(QStringLiteral("从列表移除 （&D）"), this, &EncodingPreviewWindow::removeSelected);
        menu.addSeparator();
        menu.addAction(QStringLiteral("关于"), this, [this] {
            prompt_.message(utf8ToAnsi(EncodingPreviewList::aboutText()), ansiLiteral("文本编码预览"));
        });
        menu.exec(table_->viewport()->mapToGlobal(at));
    });
    resize(820, 360);
}

void EncodingPreviewWindow::present() {
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

void EncodingPreviewWindow::applySettings() {
    list_.setCodec(settings_.integer(SettingKey::AnsiCodePage), settings_.codecPolicy());
}

void EncodingPreviewWindow::fill(const std::vector<std::filesystem::path>& files) {
    std::string names;
    // The paths are joined into one CRLF-separated string for EncodingPreviewList::fill; two files
    // give "a.txt\r\nb.txt\r\n".
    for (const auto& file : files) names += file.string() + "\r\n";
    applySettings();
    list_.fill(names);
    showRows();
}

void EncodingPreviewWindow::refresh() {
    applySettings();
    list_.refresh();
    showRows();
}

void EncodingPreviewWindow::removeSelected() {
    std::vector<size_t> rows;
    // Each row is found by its top-level position, which matches the list's order because showRows
    // adds items in that order.
    for (QTreeWidgetItem* item : table_->selectedItems())
        rows.push_back(static_cast<size_t>(table_->indexOfTopLevelItem(item)));
    list_.remove(rows);
    showRows();
}

void EncodingPreviewWindow::convertAll(TextEncoding target) {
    applySettings();
    // The bar's range is the row count, so the done value in the callback runs from 0 to that
    // count.
    progress_->setRange(0, static_cast<int>(list_.rows().size()));
    progress_->show();
    setEnabled(false);
    list_.convertAll(target, safeMode_->isChecked(), prompt_, [this](size_t done, size_t) {
        progress_->setValue(static_cast<int>(done));
        // Excluding user input lets the bar repaint while clicks and keys wait; the window is also
        // disabled until the run ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    setEnabled(true);
    progress_->hide();
    // The rows are rebuilt so the table shows the list as convertAll left it.
    showRows();
}

void EncodingPreviewWindow::showRows() {
    // clear() deletes the old items, and the new rows are built first and added in one call.
    table_->clear();
    QList<QTreeWidgetItem*> items;
    for (const EncodingPreviewRow& row : list_.rows()) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, q(row.fileName));
        item->setIcon(0, encodingIcon(row.icon()));
        item->setToolTip(0, q(encodingLabel(row.encoding)));
        for (int column = 1; column <= 4; ++column)
            item->setText(column, q(list_.displayText(row.previews[static_cast<size_t>(column - 1)])));
        item->setText(5, q(row.path.string()));
        items.push_back(item);
    }
    table_->addTopLevelItems(items);
}

void EncodingPreviewWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag that carries URLs is accepted here; whether they give usable paths is decided only
    // on the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void EncodingPreviewWindow::dropEvent(QDropEvent* event) {
    const auto paths = droppedPaths(event->mimeData());
    // A drop with no usable paths is not accepted, and the list stays as it was.
    if (paths.empty()) return;
    event->acceptProposedAction();
    fill(paths);
}

}  // namespace qm
