/*
 * Builds the search tool window and its result table on top of SearchWindowModel, which holds the
 * pattern, options and history; the window forwards control changes to it and shows what it
 * returns. A plain search goes straight to the model. 搜索全部 takes a job from beginSearchAll and
 * runs runSearchAll on BackgroundScan, away from the window's thread, with the hit count in a
 * shared atomic for the progress text. The finished SearchResults go to SearchResultsModel when
 * the scan ends. SearchResultsModel keeps the results and asks them for a cell's text only when a
 * view requests it.
 */
#include "ui/SearchWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"

namespace qm {
namespace {

// Treats the string as UTF-8, the form the model's strings are turned back from with toStdString.
QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

template <typename T>
T* captioned(T* control, const QString& caption) {
    // Returns the control itself so that a new widget can be named and stored in one expression.
    control->setAccessibleName(caption);
    return control;
}

}  // namespace

// ---- SearchResultsModel

void SearchResultsModel::setResults(SearchResults results) {
    // The reset makes attached views drop every old row and index before the new results take
    // their place.
    beginResetModel();
    results_ = std::move(results);
    endResetModel();
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    // Qt counts rows as int, so a larger result count is capped at INT32_MAX rows; a valid parent
    // gets 0 because the table is flat.
    return parent.isValid() ? 0 : static_cast<int>(std::min<size_t>(results_.size(), INT32_MAX));
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SearchResults::ColumnCount;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Nothing is stored per cell: the text is built from the results each time the view paints a
    // cell.
    return q(results_.cell(static_cast<size_t>(index.row()), static_cast<SearchResults::Column>(index.column())));
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // The order of these names must follow the column numbers of SearchResults, since a section
    // number indexes the array directly.
    static const QString names[] = {QStringLiteral("行号"), QStringLiteral("前后文"), QStringLiteral("匹配结果"),
                                    QStringLiteral("起始位置"), QStringLiteral("结束位置")};
    return section >= 0 && section < SearchResults::ColumnCount ? names[section] : QVariant();
}

// ---- SearchWindow

SearchWindow::SearchWindow(SearchTarget& target, const IniFile& habits, std::function<int()> largeFileThresholdKiB,
                           ClipboardPort& clipboard,
                           std::function<void(std::function<void(const QString&)>)> openWizard, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(target, habits, std::move(largeFileThresholdKiB)), clipboard_(clipboard) {
    setWindowTitle(QStringLiteral("搜索文本"));
    // An opacity of 220 out of 255, about 86 percent.
    setWindowOpacity(220.0 / 255.0);
    auto* layout = new QVBoxLayout(this);

    auto* patternRow = new QHBoxLayout;
    pattern_ = captioned(new QLineEdit(this), QStringLiteral("搜索内容"));
    history_ = captioned(new QToolButton(this), QStringLiteral("搜索历史"));
    history_->setText(QStringLiteral("历史"));
    history_->setToolTip(QStringLiteral("搜索历史"));
    patternRow->addWidget(pattern_, 1);
    patternRow->addWidget(history_);
    layout->addLayout(patternRow);

    auto* options = new QHBoxLayout;
    matchCase_ = captioned(new QCheckBox(QStringLiteral("区分大小写"), this), QStringLiteral("区分大小写"));
    regex_ = captioned(new QCheckBox(QStringLiteral("正则表达式"), this), QStringLiteral("正则表达式"));
    wizard_ = captioned(new QPushButton(QStringLiteral("向导"), this), QStringLiteral("正则表达式向导"));
    wizard_->setToolTip(QStringLiteral("正则表达式向导"));
    // Stays off until the model reports the wizard usable, which the regex box's handler and
    // present check again.
    wizard_->setEnabled(false);
    auto* searchButton = captioned(new QPushButton(QStringLiteral("搜索"), this), QStringLiteral("搜索"));
    searchAll_ = captioned(new QPushButton(QStringLiteral("搜索全部"), this), QStringLiteral("搜索全部"));
    options->addWidget(matchCase_);
    options->addWidget(regex_);
    options->addWidget(wizard_);
    options->addStretch(1);
    options->addWidget(searchButton);
    options->addWidget(searchAll_);
    layout->addLayout(options);

    results_ = captioned(new QTableView(this), QStringLiteral("搜索结果"));
    resultsModel_.setParent(this);
    results_->setModel(&resultsModel_);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fixed row heights: a million rows are laid out without measuring each.
    results_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    results_->verticalHeader()->hide();
    results_->horizontalHeader()->setSectionsClickable(true);
    results_->horizontalHeader()->setStretchLastSection(true);
    results_->setColumnWidth(SearchResults::ContextColumn, 260);
    // The list stays hidden, and the window small, until the first 搜索全部 grows it.
    results_->hide();
    layout->addWidget(results_, 1);
    auto* counterRow = new QHBoxLayout;
    // A label's accessible name is its text: screen readers read the count.
    counter_ = new QLabel(this);
    cancel_ = captioned(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("取消"));
    cancel_->hide();
    counterRow->addWidget(counter_, 1);
    counterRow->addWidget(cancel_);
    layout->addLayout(counterRow);

    connect(pattern_, &QLineEdit::textChanged, this, &SearchWindow::patternChanged);
    connect(cancel_, &QPushButton::clicked, &scan_, &BackgroundScan::cancel);
    // The worker writes the count into hitsSoFar_ and this handler only reads it, so progress
    // shows the running total without touching the unfinished results.
    connect(&scan_, &BackgroundScan::progress, this, [this](int percent) {
        counter_->setText(
            QStringLiteral("正在搜索…… %1%，已找到 %2 个结果").arg(percent).arg(hitsSoFar_ ? hitsSoFar_->load() : 0));
    });
    connect(pattern_, &QLineEdit::returnPressed, this, &SearchWindow::search);
    connect(matchCase_, &QCheckBox::toggled, this, [this](bool on) { model_.setMatchCase(on); });
    connect(regex_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setRegex(on);
        wizard_->setEnabled(model_.wizardEnabled());
    });
    connect(wizard_, &QPushButton::clicked, this,
            [this, openWizard = std::move(openWizard)] { openWizard([this](const QString& e) { insertPattern(e); }); });
    connect(searchButton, &QPushButton::clicked, this, &SearchWindow::search);
    connect(searchAll_, &QPushButton::clicked, this, &SearchWindow::searchAll);
    connect(history_, &QToolButton::clicked, this, &SearchWindow::showHistoryMenu);
    connect(results_->horizontalHeader(), &QHeaderView::sectionClicked, this, &SearchWindow::copyColumn);
    connect(results_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Moving through the list drives the model, which takes the result list and the
                // row number.
                if (current.isValid()) model_.selectResult(resultsModel_.results(), static_cast<size_t>(current.row()));
            });
    connect(results_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        const bool onRow = results_->currentIndex().isValid();
        // The copy items for a single row are greyed out when no row is current; copying the whole
        // match column stays available.
        menu.addAction(QStringLiteral("复制 行号"), this, [this] { copyCell(SearchResults::LineColumn); })
            ->setEnabled(onRow);
        menu.addAction(QStringLiteral("复制 前后文"), this, [this] { copyCell(SearchResults::ContextColumn); })
            ->setEnabled(onRow);
        menu.addAction(QStringLiteral("复制 匹配结果"), this, [this] { copyCell(SearchResults::MatchColumn); })
            ->setEnabled(onRow);
        menu.addAction(QStringLiteral("复制 位置"), this,
                       [this] {
                           const QModelIndex current = results_->currentIndex();
                           if (current.isValid())
                               clipboard_.setText(resultsModel_.results().positionText(current.row()));
                       })
            ->setEnabled(onRow);
        menu.addAction(QStringLiteral("复制全部匹配结果"), this, [this] { copyColumn(SearchResults::MatchColumn); });
        menu.exec(results_->viewport()->mapToGlobal(at));
    });
    // Starts compact, with room only for the pattern row, the options and the counter.
    resize(520, 130);
}

void SearchWindow::present() {
    // The model is opened before its pattern is read, so the box shows the pattern that opening
    // sets.
    model_.open();
    {
        // The selection becomes the pattern without a live find.
        const QSignalBlocker quiet(pattern_);
        pattern_->setText(q(model_.pattern()));
    }
    pattern_->selectAll();
    // Setting the box emits toggled when the value changes, which passes the option to the model
    // again.
    regex_->setChecked(model_.regex());
    wizard_->setEnabled(model_.wizardEnabled());
    show();
    raise();
    activateWindow();
    pattern_->setFocus();
}

void SearchWindow::patternChanged(const QString& text) {
    // setPattern returns true when its live find moved the focus away, and only then is the window
    // brought back.
    if (model_.setPattern(text.toStdString())) {
        // The live find gave the editor the focus; typing goes on in the box.
        activateWindow();
        pattern_->setFocus();
    }
}

void SearchWindow::insertPattern(const QString& expression) {
    pattern_->insert(expression);
}

void SearchWindow::search() {
    model_.search();
}

void SearchWindow::searchAll() {
    // A second press while a scan runs is ignored; the button is also disabled until the scan
    // ends.
    if (scan_.running()) return;
    // The window grows once, to a height of 400, the first time results are shown; later runs keep
    // the size the user left.
    if (!grown_) {
        grown_ = true;
        results_->show();
        resize(width(), 400);
    }
    resultsModel_.setResults({});
    counter_->setText(q(resultCounter(0)));
    searchAll_->setEnabled(false);
    cancel_->show();
    // The job is taken on this thread before the scan starts; endSearchAll closes it in the
    // completion handler.
    const SearchWindowModel::SearchAllJob job = model_.beginSearchAll();
    // Shared between the worker, which fills it, and the completion handler, which moves it into
    // the list.
    auto found = std::make_shared<SearchResults>();
    // A fresh counter per run, so progress reports never read a count left from the previous scan.
    hitsSoFar_ = std::make_shared<std::atomic<size_t>>(0);
    scan_.start(
        job.text->size(),
        [job, found, hits = hitsSoFar_](ScanGuard& guard) {
            *found = SearchWindowModel::runSearchAll(job, guard, [hits](size_t count) {
                // The callback records each new count and returns true.
                hits->store(count);
                return true;
            });
        },
        [this, found] {
            model_.endSearchAll();
            resultsModel_.setResults(std::move(*found));
            // A search that stopped says where and why; its rows are not the whole count.
            counter_->setText(q(resultsModel_.results().counterText()));
            cancel_->hide();
            searchAll_->setEnabled(true);
        });
}

void SearchWindow::copyColumn(int column) {
    // Header sections come from Qt as plain ints, so an out-of-range section copies nothing.
    if (column < 0 || column >= SearchResults::ColumnCount) return;
    clipboard_.setText(resultsModel_.results().columnText(static_cast<SearchResults::Column>(column)));
}

void SearchWindow::copyCell(SearchResults::Column column) {
    const QModelIndex current = results_->currentIndex();
    if (!current.isValid()) return;
    clipboard_.setText(resultsModel_.results().cell(static_cast<size_t>(current.row()), column));
}

void SearchWindow::showHistoryMenu() {
    QMenu menu(this);
    const std::vector<std::string> entries = model_.history();
    for (size_t i = 0; i < entries.size(); ++i) {
        // Empty history slots get no menu item.
        if (entries[i].empty()) continue;
        // The entry is captured as a QString copy, so the action still holds it after the local
        // vector is gone.
        menu.addAction(q(SearchWindowModel::historyCaption(entries[i])), this, [this, entry = q(entries[i])] {
            // Choosing an entry is a change of the pattern, even to the same text.
            if (pattern_->text() == entry)
                patternChanged(entry);
            else
                pattern_->setText(entry);
        });
    }
    // Opens the menu just below the history button.
    menu.exec(history_->mapToGlobal(QPoint(0, history_->height())));
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    // The scan is cancelled before the model closes, so the worker is stopped before the search it
    // belongs to is ended.
    scan_.cancel();
    model_.close();
    QWidget::closeEvent(event);
    // Sent after the base handling, once the window has taken the close.
    emit closed();
}

}  // namespace qm
