/*
 * Connects the two-page replace window to ReplaceWindowModel, which holds all state between calls.
 * Before each model call, takeFields() copies every widget into the model; afterwards showFields()
 * writes the model's results back, so typed text survives a model change. "全部替换" and the list
 * page's "开始替换" obtain a job from the model and run it on BackgroundScan. The completion handler
 * restores the buttons and, unless the window was closed in the meantime, passes the outcome to
 * finishJob() and shows the model's notice. The wizard buttons hand the opener a callback that
 * inserts the exported expression into the find box or the find list.
 */
#include "ui/ReplaceWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/QtText.h"

namespace qm {
namespace {

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
// The list boxes show LF; the model's lists are joined by CR LF.
std::string crlf(const QString& text) {
    // Copies the text before replacing, so "a\nb" becomes "a\r\nb" and the caller's QString is
    // left untouched.
    return QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}
QString lf(const std::string& text) {
    // The inverse of crlf(): "a\r\nb" becomes "a\nb", and a lone "\r" is kept as it is.
    return q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Returns the same pointer with its concrete type, so a widget can be created, named and stored in
// one expression.
template <typename T>
T* captioned(T* control, const QString& caption) {
    control->setAccessibleName(caption);
    return control;
}

QString regexCaption(bool on) {
    // The checkbox caption states the current mode, while its accessible name stays fixed.
    return on ? QStringLiteral("使用正则表达式") : QStringLiteral("不使用正则表达式");
}

// The table box remembers the typed name when its list opens.
class TableBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // When this is empty, the popup opens as a plain QComboBox would.
    std::function<void()> beforePopup;
    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

}  // namespace

ReplaceWindow::ReplaceWindow(ReplaceTarget& target, const IniFile& habits, UserPrompt& prompt,
                             std::filesystem::path tablesFolder, WizardOpener openWizard, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(target, habits, prompt, std::move(tablesFolder)) {
    setWindowTitle(QStringLiteral("替换"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);

    // ---- page "single"
    auto* single = new QWidget(pages_);
    auto* grid = new QGridLayout(single);
    find_ = captioned(new QLineEdit(single), QStringLiteral("把"));
    replacement_ = captioned(new QLineEdit(single), QStringLiteral("替换为"));
    findHistory_ = captioned(new QToolButton(single), QStringLiteral("替换历史_把"));
    replacementHistory_ = captioned(new QToolButton(single), QStringLiteral("替换历史_替换为"));
    // The tooltip copies the accessible name, which is what tells the two "历史" buttons apart.
    for (QToolButton* b : {findHistory_, replacementHistory_}) {
        b->setText(QStringLiteral("历史"));
        b->setToolTip(b->accessibleName());
    }
    grid->addWidget(new QLabel(QStringLiteral("把"), single), 0, 0);
    grid->addWidget(find_, 0, 1, 1, 3);
    grid->addWidget(findHistory_, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("替换为"), single), 1, 0);
    grid->addWidget(replacement_, 1, 1, 1, 3);
    grid->addWidget(replacementHistory_, 1, 4);
    matchCase_ = captioned(new QCheckBox(QStringLiteral("区分大小写"), single), QStringLiteral("区分大小写"));
    oneByOne_ = captioned(new QCheckBox(QStringLiteral("逐个"), single), QStringLiteral("逐个"));
    fill_ = captioned(new QCheckBox(QStringLiteral("填充"), single), QStringLiteral("填充"));
    regex_ = captioned(new QCheckBox(regexCaption(false), single), QStringLiteral("正则表达式"));
    wizard_ = captioned(new QPushButton(QStringLiteral("向导"), single), QStringLiteral("正则表达式向导"));
    wizard_->setToolTip(QStringLiteral("正则表达式向导"));
    search_ = captioned(new QPushButton(QStringLiteral("搜索"), single), QStringLiteral("搜索"));
    // Starts as "全部替换"; showFields() replaces it with the model's startCaption().
    start_ = captioned(new QPushButton(QStringLiteral("全部替换"), single), QStringLiteral("开始替换"));
    grid->addWidget(matchCase_, 2, 0);
    grid->addWidget(oneByOne_, 2, 1);
    grid->addWidget(fill_, 2, 2);
    grid->addWidget(regex_, 3, 0, 1, 2);
    grid->addWidget(wizard_, 3, 2);
    grid->addWidget(search_, 4, 3);
    grid->addWidget(start_, 4, 4);
    pages_->addTab(single, QStringLiteral("单项替换"));

    // ---- page "list"
    auto* list = new QWidget(pages_);
    auto* listGrid = new QGridLayout(list);
    findList_ = captioned(new QPlainTextEdit(list), QStringLiteral("把 （每行对应）"));
    replacementList_ = captioned(new QPlainTextEdit(list), QStringLiteral("替换为（每行对应）"));
    listGrid->addWidget(new QLabel(QStringLiteral("把 （每行对应）"), list), 0, 0);
    listGrid->addWidget(new QLabel(QStringLiteral("替换为（每行对应）"), list), 0, 2);
    listGrid->addWidget(findList_, 1, 0, 1, 2);
    listGrid->addWidget(replacementList_, 1, 2, 1, 2);
    listGrid->addWidget(new QLabel(QStringLiteral("不足的用将被最后一行的替换"), list), 2, 0, 1, 4);
    listMatchCase_ = captioned(new QCheckBox(QStringLiteral("区分大小写"), list), QStringLiteral("区分大小写"));
    listRegex_ = captioned(new QCheckBox(regexCaption(false), list), QStringLiteral("正则表达式"));
    listWizard_ = captioned(new QPushButton(QStringLiteral("向导"), list), QStringLiteral("正则表达式向导"));
    listWizard_->setToolTip(QStringLiteral("正则表达式向导"));
    variables_ = captioned(new QCheckBox(QStringLiteral("启用变量文本"), list), QStringLiteral("启用变量文本"));
    variables_->setToolTip(QStringLiteral("%原文%  %当前时间%  %计数%"));
    // The local keeps the TableBox type so beforePopup can be set further down; tables_ holds the
    // same widget as a QComboBox.
    auto* tables = new TableBox(list);
    tables_ = captioned(tables, QStringLiteral("常用替换表"));
    tables_->setEditable(true);
    // NoInsert stops a typed name from becoming an item, so the list only ever holds
    // tableEntries().
    tables_->setInsertPolicy(QComboBox::NoInsert);
    auto* swap = captioned(new QPushButton(QStringLiteral("互换"), list), QStringLiteral("互换"));
    // The chained assignment stores the button in the member and keeps a local for the layout and
    // connect calls.
    auto* startList = startList_ =
        captioned(new QPushButton(QStringLiteral("开始替换"), list), QStringLiteral("开始替换"));
    listGrid->addWidget(listMatchCase_, 3, 0);
    listGrid->addWidget(listRegex_, 3, 1);
    listGrid->addWidget(listWizard_, 3, 2);
    listGrid->addWidget(variables_, 3, 3);
    listGrid->addWidget(new QLabel(QStringLiteral("常用替换表"), list), 4, 0);
    listGrid->addWidget(tables_, 4, 1, 1, 2);
    listGrid->addWidget(swap, 4, 3);
    listGrid->addWidget(startList, 5, 3);
    pages_->addTab(list, QStringLiteral("列表替换"));

    auto* statusRow = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    cancel_ = captioned(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("取消"));
    // The cancel button stays hidden until runJob() starts a scan.
    cancel_->hide();
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(cancel_);
    layout->addLayout(statusRow);
    connect(cancel_, &QPushButton::clicked, &scan_, &BackgroundScan::cancel);
    connect(&scan_, &BackgroundScan::progress, this,
            [this](int percent) { status_->setText(QStringLiteral("正在替换…… %1%").arg(percent)); });

    // ---- behaviour
    auto regexToggle = [](QCheckBox* box, QPushButton* wizard) {
        box->setText(regexCaption(box->isChecked()));
        wizard->setEnabled(box->isChecked());
    };
    // Runs once now so the captions match the initial unchecked state and both wizard buttons
    // start disabled.
    regexToggle(regex_, wizard_);
    regexToggle(listRegex_, listWizard_);
    connect(regex_, &QCheckBox::toggled, this, [=] { regexToggle(regex_, wizard_); });
    connect(listRegex_, &QCheckBox::toggled, this, [=] { regexToggle(listRegex_, listWizard_); });
    // Copies the widgets into the model first, so showFields() does not overwrite text typed since
    // the last sync.
    connect(oneByOne_, &QCheckBox::toggled, this, [this](bool on) {
        takeFields();
        model_.setOneByOne(on);
        showFields();
    });
    connect(fill_, &QCheckBox::toggled, this, [this](bool on) {
        takeFields();
        model_.setFill(on);
        showFields();
    });
    connect(wizard_, &QPushButton::clicked, this,
            [this, openWizard] { openWizard([this](const QString& e) { find_->insert(e); }); });
    connect(listWizard_, &QPushButton::clicked, this,
            [this, openWizard] { openWizard([this](const QString& e) { findList_->insertPlainText(e); }); });
    connect(search_, &QPushButton::clicked, this, &ReplaceWindow::search);
    connect(start_, &QPushButton::clicked, this, &ReplaceWindow::start);
    connect(startList, &QPushButton::clicked, this, &ReplaceWindow::startList);
    connect(swap, &QPushButton::clicked, this, [this] {
        takeFields();
        model_.swapLists();
        showFields();
    });
    connect(findHistory_, &QToolButton::clicked, this, [this] { showHistory(findHistory_, true); });
    connect(replacementHistory_, &QToolButton::clicked, this, [this] { showHistory(replacementHistory_, false); });
    // The typed name is stored before the rebuild because rebuildTables() resets the edit text
    // from model_.tableName; without this, the typed name would be lost whenever the list opens.
    tables->beforePopup = [this] {
        model_.tableName = tables_->currentText().toStdString();
        rebuildTables();
    };
    connect(tables_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { chooseTable(tables_->itemText(index)); });
    // A page change refreshes the tables and shrinks or grows the window to fit the new page.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        rebuildTables();
        adjustSize();
    });
    resize(460, 280);
}

void ReplaceWindow::present() {
    // The model is opened before showFields() reads it. The find text is selected so typing
    // replaces it, and the window returns to the first page at height 280.
    model_.open();
    showFields();
    find_->selectAll();
    rebuildTables();
    pages_->setCurrentIndex(0);
    resize(width(), 280);
    show();
    raise();
    activateWindow();
    find_->setFocus();
}

void ReplaceWindow::takeFields() {
    // Copies every field on both pages, whichever page is visible; the list texts are stored with
    // CR LF line breaks.
    model_.find = find_->text().toStdString();
    model_.replacement = replacement_->text().toStdString();
    model_.matchCase = matchCase_->isChecked();
    model_.regex = regex_->isChecked();
    model_.findList = crlf(rawText(*findList_->document()));
    model_.replacementList = crlf(rawText(*replacementList_->document()));
    model_.listMatchCase = listMatchCase_->isChecked();
    model_.listRegex = listRegex_->isChecked();
    model_.listVariables = variables_->isChecked();
}

void ReplaceWindow::showFields() {
    // Blocking signals stops setChecked from firing the toggled handlers, which would call
    // takeFields() and the model setters again.
    const QSignalBlocker a(oneByOne_), b(fill_);
    // Each box is rewritten only when it differs, so an unchanged box keeps its cursor and
    // selection.
    if (find_->text() != q(model_.find)) find_->setText(q(model_.find));
    if (replacement_->text() != q(model_.replacement)) replacement_->setText(q(model_.replacement));
    oneByOne_->setChecked(model_.oneByOne());
    fill_->setChecked(model_.fill());
    start_->setText(q(model_.startCaption()));
    search_->setEnabled(model_.searchEnabled());
    // The comparison is made in CR LF form, because that is how the model stores the lists.
    if (crlf(rawText(*findList_->document())) != model_.findList) findList_->setPlainText(lf(model_.findList));
    if (crlf(rawText(*replacementList_->document())) != model_.replacementList)
        replacementList_->setPlainText(lf(model_.replacementList));
}

void ReplaceWindow::rebuildTables() {
    // Signals stay blocked while the items are rebuilt, so none of the changes reach the connected
    // handlers.
    const QSignalBlocker block(tables_);
    tables_->clear();
    for (const std::string& entry : model_.tableEntries()) tables_->addItem(q(entry));
    // With index -1 no item is selected, and the box shows the remembered tableName as edit text.
    tables_->setCurrentIndex(-1);
    tables_->setEditText(q(model_.tableName));
}

void ReplaceWindow::chooseTable(const QString& entry) {
    // Fields are taken first so the model chooses the table against the current text. Afterwards
    // both the fields and the table list are redrawn from the model.
    takeFields();
    model_.chooseTable(entry.toStdString());
    showFields();
    rebuildTables();
}

void ReplaceWindow::search() {
    takeFields();
    model_.search();
}

void ReplaceWindow::start() {
    // Ignored while a replace-all is still running.
    if (scan_.running()) return;
    takeFields();
    status_->clear();
    // One-by-one without fill runs at once through model_.start(); every other combination becomes
    // a background job.
    if (model_.oneByOne() && !model_.fill()) {
        model_.start();
        showFields();
        return;
    }
    // showFields() runs right after the job is launched; the job's result arrives later through
    // finishJob().
    runJob(model_.beginStart());
    showFields();
}

void ReplaceWindow::startList() {
    if (scan_.running()) return;
    takeFields();
    status_->clear();
    // Unlike start(), no fields are redrawn here; the completion handler only updates the status
    // line.
    runJob(model_.beginStartList());
}

void ReplaceWindow::runJob(std::optional<ReplaceWindowModel::Job> job) {
    // When the model returns no job, nothing starts and the buttons stay as they were.
    if (!job) return;
    for (QPushButton* b : {start_, startList_}) b->setEnabled(false);
    cancel_->show();
    // Cleared for each new job, so a close during an earlier job does not discard this one.
    abandoned_ = false;
    // The outcome and the job are shared-owned by the worker lambda and the completion lambda, so
    // both stay alive until both lambdas are done with them.
    auto outcome = std::make_shared<ReplaceOutcome>();
    auto shared = std::make_shared<const ReplaceWindowModel::Job>(std::move(*job));
    scan_.start(
        shared->text->size(),
        [shared, outcome](ScanGuard& guard) { *outcome = ReplaceWindowModel::runJob(*shared, guard); },
        [this, shared, outcome] {
            // The buttons and status line are restored even for an abandoned job, before the
            // abandoned check.
            cancel_->hide();
            status_->clear();
            for (QPushButton* b : {start_, startList_}) b->setEnabled(true);
            // Closed meanwhile: the user walked away from this replace-all.
            if (abandoned_) return;
            model_.finishJob(*shared, *outcome);
            status_->setText(q(model_.notice()));
        });
}

void ReplaceWindow::closeEvent(QCloseEvent* event) {
    // A replace-all still running is abandoned: nothing is changed.
    if (scan_.running()) abandoned_ = true;
    // cancel() is called whether or not a scan is running.
    scan_.cancel();
    QWidget::closeEvent(event);
}

void ReplaceWindow::showHistory(QToolButton* button, bool findBox) {
    QMenu menu(this);
    // The find history or the replacement history is listed, depending on which button was
    // pressed.
    const std::vector<std::string> entries = findBox ? model_.findHistory() : model_.replacementHistory();
    for (const std::string& entry : entries) {
        // Empty history entries get no menu item.
        if (entry.empty()) continue;
        // The menu shows historyCaption(entry), but choosing an item puts the full entry into the
        // box.
        menu.addAction(q(SearchWindowModel::historyCaption(entry)), this,
                       [this, entry, findBox] { (findBox ? find_ : replacement_)->setText(q(entry)); });
    }
    // The menu opens just below the button's bottom edge.
    menu.exec(button->mapToGlobal(QPoint(0, button->height())));
}

}  // namespace qm
