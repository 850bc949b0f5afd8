/*
 * Builds the help window and the locate window over LocateModel, with one tab per LocatePage in
 * enum order. refresh copies the editor's text into a shared snapshot and runs LocateList::scan on
 * BackgroundScan. The finish callback stores the entries in the model, sets the notice and redraws
 * that page's list. jump and the marker actions go through the model and then show its notice.
 * Closing the window cancels a running scan.
 */
#include "ui/LocateWindow.h"

#include <QCloseEvent>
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
    // Help tabs are added in the same order as the window's pages, so
    // showPage(static_cast<int>(page)) lands on the help for that page.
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
    // Qt takes opacity from 0.0 to 1.0, and kOpacity is divided by 255; a value of 204, for
    // example, would give 0.8.
    setWindowOpacity(LocateModel::kOpacity / 255.0);
    auto* layout = new QVBoxLayout(this);
    pages_ = named(new QTabWidget(this), QStringLiteral("定位"));
    // All five page captions stay in sight; the window grows to hold them.
    pages_->setUsesScrollButtons(false);
    layout->addWidget(pages_);

    for (int i = 0; i < kLocatePageCount; ++i) {
        // The loop index serves as the LocatePage, the tab index and the lists_ index all at once,
        // so the enum order decides the tab order.
        const auto page = static_cast<LocatePage>(i);
        const auto at = static_cast<size_t>(i);
        const QString caption = q(LocateModel::pageCaptions()[at]);
        auto* widget = new QWidget(pages_);
        auto* column = new QVBoxLayout(widget);
        if (page == LocatePage::Custom) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("正则表达式："), widget));
            // expression_ exists only once the Custom page has been built; refresh reads it only
            // for that page.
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
            // A label's accessible name is its text ("总数:3").
            total_ = new QLabel(widget);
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
        // Every page puts 刷新 at row 1, column 1; only the marker page fills the cells beside and
        // above it.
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
    auto* noticeRow = new QHBoxLayout;
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    cancel_ = button(QStringLiteral("取消"), this);
    cancel_->hide();
    noticeRow->addWidget(notice_, 1);
    noticeRow->addWidget(cancel_);
    layout->addLayout(noticeRow);
    // Cancel goes straight to the scan. While a scan runs, progress reports overwrite the notice
    // line with the percentage.
    connect(cancel_, &QPushButton::clicked, &scan_, &BackgroundScan::cancel);
    connect(&scan_, &BackgroundScan::progress, this,
            [this](int percent) { notice_->setText(QStringLiteral("正在查找…… %1%").arg(percent)); });
    // Fills the chapters list and its total from whatever the model already holds, before any
    // refresh.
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
    // Only one scan at a time: a 刷新 pressed while another page scans is dropped, not queued.
    if (scan_.running()) return;
    LocateList& list = model_.list(page);
    // The custom expression is copied into the model before pattern() is read, so the scan uses
    // the box's current text.
    if (page == LocatePage::Custom) list.expression = expression_->text().toStdString();
    const std::string pattern = list.pattern();
    if (pattern.empty()) return;  // the custom page keeps its list while its box is empty
    // A copy of the text is taken now and shared by the worker and the finish callback, so edits
    // made during the scan do not reach it.
    auto text = std::make_shared<const std::string>(model_.target().textUtf8());
    auto entries = std::make_shared<std::vector<LocateEntry>>();
    auto outcome = std::make_shared<ScanOutcome>();
    notice_->clear();
    cancel_->show();
    scan_.start(
        text->size(),
        [page, pattern, text, entries, outcome](ScanGuard& guard) {
            *entries = LocateList::scan(page, pattern, *text, guard, *outcome);
        },
        [this, page, text, entries, outcome] {
            cancel_->hide();
            // The model's list is replaced only when the scan finishes; until then the old entries
            // stay shown.
            model_.list(page).setEntries(std::move(*entries));
            model_.setNotice(LocateModel::refreshNotice(*outcome, *text, model_.list(page).entries().size()));
            showList(page);
            showNotice();
        });
}

void LocateWindow::showNotice() {
    notice_->setText(q(model_.notice()));
}

void LocateWindow::closeEvent(QCloseEvent* event) {
    // Cancelled before the base close, so no scan keeps running behind a closed window.
    scan_.cancel();
    QWidget::closeEvent(event);
}

void LocateWindow::showList(LocatePage page) {
    QListWidget* list = lists_[static_cast<size_t>(page)];
    // Clearing and refilling drops the current selection and row.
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
    // A row of -1 (no item) is ignored.
    if (row < 0) return;
    model_.jump(page, static_cast<size_t>(row));
    showNotice();
}

void LocateWindow::addMarker() {
    model_.addMarker();
}

void LocateWindow::deleteMarker() {
    // During a scan the finish callback may replace the lists, so deletions are refused until it
    // ends.
    if (scan_.running()) return;  // the list is about to change
    // The list is redrawn only when the model reports a deletion; the notice is shown either way,
    // including a refusal.
    if (model_.deleteMarker(list(LocatePage::Markers)->currentRow())) showList(LocatePage::Markers);
    showNotice();
}

void LocateWindow::deleteAllMarkers() {
    if (scan_.running()) return;
    model_.deleteAllMarkers();
    showList(LocatePage::Markers);
    showNotice();
}

void LocateWindow::showHelp(LocatePage page) {
    // Created once, as a child of this window, and reused for every help button.
    if (!help_) help_ = new LocateHelpWindow(this);
    help_->showPage(static_cast<int>(page));
}

}  // namespace qm
