#include "ui/LocateWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/ToolWindowPlacement.h"
#include "ui/ToolWindowSupport.h"

namespace qm {
namespace {

using toolui::button;
using toolui::named;
using toolui::q;

}  // namespace

LocateHelpWindow::LocateHelpWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("定位帮助"));
    auto* layout = new QVBoxLayout(this);
    pages_ = named(new QTabWidget(this), QStringLiteral("定位帮助"));
    layout->addWidget(pages_);
    for (int i = 0; i < kLocatePageCount; ++i) {
        const auto at = static_cast<size_t>(i);
        const QString caption = q(LocateModel::pageCaptions()[at]);
        auto* text = named(new QPlainTextEdit(pages_), caption);
        text->setReadOnly(true);
        text->setPlainText(q(LocateModel::helpTexts()[at]));
        pages_->addTab(text, caption);
    }
    resize(380, 260);
}

void LocateHelpWindow::showPage(int index) {
    pages_->setCurrentIndex(index);
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

LocateWindow::LocateWindow(LocateTarget& target, WizardOpener openWizard, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(target) {
    setWindowTitle(QStringLiteral("定位"));
    setWindowOpacity(LocateModel::kOpacity / 255.0);
    auto* layout = new QVBoxLayout(this);
    pages_ = named(new QTabWidget(this), QStringLiteral("定位"));
    // All five page captions stay in sight; the window grows to hold them.
    pages_->setUsesScrollButtons(false);
    layout->addWidget(pages_);

    for (int i = 0; i < kLocatePageCount; ++i) {
        const auto page = static_cast<LocatePage>(i);
        const auto at = static_cast<size_t>(i);
        const QString caption = q(LocateModel::pageCaptions()[at]);
        auto* widget = new QWidget(pages_);
        auto* column = new QVBoxLayout(widget);
        if (page == LocatePage::Custom) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("正则表达式："), widget));
            expression_ = named(new QLineEdit(widget), QStringLiteral("正则表达式："));
            row->addWidget(expression_, 1);
            auto* wizard = button(QStringLiteral("向导"), widget);
            wizard->setAccessibleName(QStringLiteral("正则表达式向导"));
            wizard->setToolTip(QStringLiteral("正则表达式向导"));
            connect(wizard, &QPushButton::clicked, this,
                    [this, openWizard] { openWizard([this](const QString& e) { expression_->insert(e); }); });
            row->addWidget(wizard);
            column->addLayout(row);
            connect(expression_, &QLineEdit::returnPressed, this, [this] { refresh(LocatePage::Custom); });
        }
        auto* list = named(new QListWidget(widget), caption);
        lists_[at] = list;
        column->addWidget(list, 1);
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, page, list](QListWidgetItem* item) { jump(page, list->row(item)); });
        if (page == LocatePage::Chapters) {
            total_ = named(new QLabel(widget), QStringLiteral("总数"));
            column->addWidget(total_);
        }
        auto* buttons = new QGridLayout;
        if (page == LocatePage::Markers) {
            auto* add = button(QStringLiteral("添加 定位标记"), widget);
            auto* remove = button(QStringLiteral("删除 定位标记"), widget);
            auto* removeAll = button(QStringLiteral("删除全部标记"), widget);
            connect(add, &QPushButton::clicked, this, &LocateWindow::addMarker);
            connect(remove, &QPushButton::clicked, this, &LocateWindow::deleteMarker);
            connect(removeAll, &QPushButton::clicked, this, &LocateWindow::deleteAllMarkers);
            buttons->addWidget(add, 0, 0);
            buttons->addWidget(remove, 0, 1);
            buttons->addWidget(removeAll, 1, 0);
        }
        auto* refreshButton = button(QStringLiteral("刷新"), widget);
        connect(refreshButton, &QPushButton::clicked, this, [this, page] { refresh(page); });
        buttons->addWidget(refreshButton, 1, 1);
        auto* help = button(q(LocateModel::helpButtonCaptions()[at]), widget);
        help->setFlat(true);
        connect(help, &QPushButton::clicked, this, [this, page] { showHelp(page); });
        buttons->addWidget(help, 2, 0, 1, 2);
        column->addLayout(buttons);
        pages_->addTab(widget, caption);
    }
    showList(LocatePage::Chapters);
    resize(260, 420);
}

void LocateWindow::present() {
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

void LocateWindow::refresh(LocatePage page) {
    if (page == LocatePage::Custom) model_.list(page).expression = expression_->text().toStdString();
    model_.refresh(page);
    showList(page);
}

void LocateWindow::showList(LocatePage page) {
    QListWidget* list = lists_[static_cast<size_t>(page)];
    list->clear();
    const std::vector<LocateEntry>& entries = model_.list(page).entries();
    // One batch of items: a long list fills without a repaint per row.
    QStringList captions;
    captions.reserve(static_cast<qsizetype>(entries.size()));
    for (const LocateEntry& entry : entries) captions.push_back(q(entry.caption));
    list->addItems(captions);
    if (page == LocatePage::Chapters) total_->setText(q(model_.list(page).totalCaption()));
}

void LocateWindow::jump(LocatePage page, int row) {
    if (row >= 0) model_.jump(page, static_cast<size_t>(row));
}

void LocateWindow::addMarker() {
    model_.addMarker();
}

void LocateWindow::deleteMarker() {
    if (model_.deleteMarker(list(LocatePage::Markers)->currentRow())) showList(LocatePage::Markers);
}

void LocateWindow::deleteAllMarkers() {
    model_.deleteAllMarkers();
    showList(LocatePage::Markers);
}

void LocateWindow::showHelp(LocatePage page) {
    if (!help_) help_ = new LocateHelpWindow(this);
    help_->showPage(static_cast<int>(page));
}

}  // namespace qm
