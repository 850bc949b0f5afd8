/*
 * Builds the file batch window over a FileBatchWindowModel: a file list with its menu, the
 * replace, merge and split option groups, and a run bar. takeFields copies widget state into the
 * model before any model step that reads or changes options, and showFields copies it back
 * afterwards. start gives a copy of the model's job to a worker thread. The Observer posts
 * progress and messages back as queued calls, and the worker's last act queues finish, which joins
 * the thread and rebuilds the list. Because running() is worker_.joinable(), list edits stay
 * blocked until finish has joined, not just until the job returns.
 */
#include "ui/FileBatchWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <climits>

#include "base/FileDialogPort.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::button;
using toolui::checkBox;
using toolui::named;
using toolui::q;
using toolui::TextBox;
using toolui::u8;

namespace {

// Spin boxes start at 1, so a split never gets zero lines, kilobytes or parts; the upper bound
// INT_MAX is widened to 64 bits by takeFields.
QSpinBox* spin(const QString& caption, int value, QWidget* parent) {
    auto* box = named(new QSpinBox(parent), caption);
    box->setRange(1, INT_MAX);
    box->setValue(value);
    return box;
}
QString path(const std::filesystem::path& p) {
    return q(p.string());
}

const QString kNoRegex = QStringLiteral("不使用正则表达式");
const QString kRegex = QStringLiteral("使用正则表达式");

}  // namespace

// Hands the job's news from the worker thread to the window's thread.
class FileBatchWindow::Observer : public FileBatchObserver {
public:
    explicit Observer(FileBatchWindow& window) : window_(window) {}
    // Runs on the worker thread and touches no widget itself; it posts a lambda that the window's
    // thread runs later, setting the counter text from index, total and stage.
    void stage(size_t index, size_t total, FileBatchStage stage) override {
        post([w = &window_, index, total, stage] {
            w->counter_->setText(q(FileBatchWindowModel::counterText(index, total, stage)));
        });
    }
    // The maximum is set on each call so the bar follows the job's own total; done 3 of total 10
    // fills the bar to 30 percent and shows the model's counter text for 3 and 10.
    void fileDone(size_t done, size_t total) override {
        post([w = &window_, done, total] {
            w->progress_->setMaximum(static_cast<int>(total));
            w->progress_->setValue(static_cast<int>(done));
            w->counter_->setText(q(FileBatchWindowModel::counterText(done, total)));
        });
    }
    // The message is copied into the lambda, so the queued call does not depend on the caller's
    // object outliving this call.
    void message(const FileBatchMessage& message) override {
        post([w = &window_, message] { w->tell(message); });
    }

private:
    template <typename F>
    void post(F f) {
        // A queued call with the window as context runs the lambda on the window's thread. The
        // captured window pointer stays valid because the destructor joins the worker first, and
        // posted calls still pending when the window is deleted are dropped with it.
        QMetaObject::invokeMethod(&window_, std::move(f), Qt::QueuedConnection);
    }
    FileBatchWindow& window_;
};

// Order matters: the code page and the replacement tables go into the model before build and
// showFields, which copy model state into the new widgets. With WA_DeleteOnClose, closing destroys
// the window, and kOpacity is on a 0–255 scale divided down to Qt's 0–1.
FileBatchWindow::FileBatchWindow(Ports ports, QWidget* parent)
    : QWidget(parent, Qt::Window), ports_(std::move(ports)), observer_(std::make_unique<Observer>(*this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("文件批量处理"));
    setWindowOpacity(FileBatchWindowModel::kOpacity / 255.0);
    setAcceptDrops(true);
    model_.options.codePage = ports_.codePage;
    // Tables load only when a folder is given; an empty path leaves the window with no replacement
    // tables.
    if (!ports_.tablesFolder.empty()) model_.setTables(ports_.tablesFolder, ports_.prompt);
    build();
    showFields();
}

// Joins the worker before any member is destroyed, so the job never reports to a freed observer or
// reads a freed cancel flag.
FileBatchWindow::~FileBatchWindow() {
    stopWorker();
}

void FileBatchWindow::build() {
    auto* layout = new QVBoxLayout(this);

    list_ = named(new QTreeWidget(this), QStringLiteral("文件列表"));
    // Four columns, labelled from FileBatchList::kColumns; showList fills them with name, type,
    // size and path.
    list_->setColumnCount(4);
    QStringList headers;
    for (const char* column : FileBatchList::kColumns) headers << q(column);
    list_->setHeaderLabels(headers);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAcceptDrops(false);  // drops go to the window
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped from the viewport, not the
    // list, to pop the menu up under the pointer.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
    layout->addWidget(list_, 1);

    menu_ = new QMenu(QStringLiteral("文件批量操作"), this);
    // Adds a menu entry whose object name is its caption. An entry with a key sequence is also
    // added to the window with a window shortcut context, so Ctrl+Up and Ctrl+Down work while the
    // menu is closed.
    const auto action = [this](const QString& caption, auto slot, QKeySequence keys = {}) {
        QAction* a = menu_->addAction(caption, this, slot);
        a->setObjectName(caption);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
        return a;
    };
    action(QStringLiteral("添加 &Q"), [this] { addPicked(); });
    action(QStringLiteral("打开 &W"), [this] { openSelected(); });
    action(QStringLiteral("移除 &E"), [this] { removeSelected(); });
    action(QStringLiteral("移除全部 &R"), [this] { removeAll(); });
    // moveSelected takes -1 for up and 1 for down.
    action(
        QStringLiteral("向上移 &A (Crtl+↑)"), [this] { moveSelected(-1); }, QKeySequence(Qt::CTRL | Qt::Key_Up));
    action(
        QStringLiteral("向下移 &S (Crtl+↓)"), [this] { moveSelected(1); }, QKeySequence(Qt::CTRL | Qt::Key_Down));
    menu_->addSeparator();
    action(QStringLiteral("拖放文件转换"), [this] {
        // The port may be unset, and then the entry does nothing.
        if (ports_.openDropConverter) ports_.openDropConverter();
    });

    // The three option groups scroll, so the list and the run bar stay in
    // sight on a 600-pixel-high screen.
    auto* options = new QWidget;
    auto* optionsLayout = new QVBoxLayout(options);
    // Zero margins, so the groups get no extra inset inside the scroll area.
    optionsLayout->setContentsMargins(0, 0, 0, 0);

    // ---- replace
    auto* replaceGroup = named(new QGroupBox(QStringLiteral("替换"), this), QStringLiteral("替换"));
    auto* replaceGrid = new QGridLayout(replaceGroup);
    find_ = new TextBox(QStringLiteral("把"), replaceGroup);
    replacement_ = new TextBox(QStringLiteral("替换为"), replaceGroup);
    for (TextBox* box : {find_, replacement_}) box->setMaximumHeight(70);
    replaceGrid->addWidget(new QLabel(QStringLiteral("把"), replaceGroup), 0, 0);
    replaceGrid->addWidget(find_, 0, 1, 1, 4);
    replaceGrid->addWidget(new QLabel(QStringLiteral("替换为"), replaceGroup), 1, 0);
    replaceGrid->addWidget(replacement_, 1, 1, 1, 4);
    matchCase_ = checkBox(QStringLiteral("区分大小写"), replaceGroup);
    regex_ = button(kNoRegex, replaceGroup);
    // regex_ is a checkable button, not a check box; its caption switches between kRegex and
    // kNoRegex with its state.
    regex_->setCheckable(true);
    wizard_ = button(QStringLiteral("正则向导"), replaceGroup);
    variables_ = checkBox(QStringLiteral("启用变量文本"), replaceGroup);
    variables_->setToolTip(QStringLiteral("%原文%  %计数%  %当前时间%  %当前日期%"));
    fill_ = checkBox(QStringLiteral("填充"), replaceGroup);
    listMode_ = checkBox(QStringLiteral("批量替换:"), replaceGroup);
    swap_ = button(QStringLiteral("互换"), replaceGroup);
    tables_ = named(new QComboBox(replaceGroup), QStringLiteral("常用替换表"));
    tables_->setEditable(true);
    tables_->setToolTip(QStringLiteral("常用替换表"));
    backup_ = checkBox(QStringLiteral("备份源文件"), replaceGroup);
    replaceGrid->addWidget(matchCase_, 2, 0);
    replaceGrid->addWidget(regex_, 2, 1);
    replaceGrid->addWidget(wizard_, 2, 2);
    replaceGrid->addWidget(variables_, 2, 3);
    replaceGrid->addWidget(fill_, 2, 4);
    replaceGrid->addWidget(listMode_, 3, 0);
    replaceGrid->addWidget(swap_, 3, 1);
    replaceGrid->addWidget(tables_, 3, 2, 1, 2);
    replaceGrid->addWidget(backup_, 3, 4);
    optionsLayout->addWidget(replaceGroup);
    // Runs on every state change, including setChecked calls from the wizard callback and
    // showFields, and keeps the accessible name equal to the caption.
    connect(regex_, &QPushButton::toggled, this, [this](bool on) {
        regex_->setText(on ? kRegex : kNoRegex);
        regex_->setAccessibleName(regex_->text());
    });
    connect(wizard_, &QPushButton::clicked, this, [this] {
        // The wizard's export writes the expression into the find box and checks regex_, whose
        // toggled handler then updates its caption.
        if (ports_.openWizard)
            ports_.openWizard([this](const QString& expression) {
                find_->setPlainText(expression);
                regex_->setChecked(true);
            });
    });
    // The table combo is usable only while list mode is checked.
    connect(listMode_, &QCheckBox::toggled, tables_, &QWidget::setEnabled);
    // Typing a name only updates model_.tableName; choosing an entry goes through chooseTable,
    // which reloads the fields.
    connect(tables_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& name) { model_.tableName = u8(name); });
    connect(tables_, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { chooseTable(tables_->itemText(index)); });
    connect(swap_, &QPushButton::clicked, this, [this] {
        // The widgets are saved into the model first so edits not yet taken are swapped too, then
        // the swapped result is shown.
        takeFields();
        model_.swapBoxes();
        showFields();
    });

    // ---- merge
    auto* mergeGroup = named(new QGroupBox(QStringLiteral("合并"), this), QStringLiteral("合并"));
    auto* mergeGrid = new QGridLayout(mergeGroup);
    merge_ = checkBox(QStringLiteral("合并为一个文本"), mergeGroup);
    mergeTarget_ = named(new QLineEdit(mergeGroup), QStringLiteral("合并文件"));
    mergeBrowse_ = button(QStringLiteral("..."), mergeGroup);
    mergeBrowse_->setToolTip(QStringLiteral("合并文件为"));
    mergeBrowse_->setAccessibleName(QStringLiteral("合并文件为"));
    mergeNames_ = checkBox(QStringLiteral("内容中加入文件名"), mergeGroup);
    mergeDelete_ = checkBox(QStringLiteral("合并后删除源文件"), mergeGroup);
    mergeGrid->addWidget(merge_, 0, 0);
    mergeGrid->addWidget(mergeTarget_, 0, 1);
    mergeGrid->addWidget(mergeBrowse_, 0, 2);
    mergeGrid->addWidget(mergeNames_, 1, 0);
    mergeGrid->addWidget(mergeDelete_, 1, 1);
    mergeGrid->addWidget(new QLabel(QStringLiteral("（新文件按第一个文件的编码）"), mergeGroup), 2, 0, 1, 3);
    optionsLayout->addWidget(mergeGroup);
    // The merge target field and its browse button are usable only while merge is checked.
    connect(merge_, &QCheckBox::toggled, this, [this](bool on) {
        mergeTarget_->setEnabled(on);
        mergeBrowse_->setEnabled(on);
    });
    connect(mergeBrowse_, &QPushButton::clicked, this, [this] { chooseMergeTarget(); });

    // ---- split
    auto* splitGroup = named(new QGroupBox(QStringLiteral("分割"), this), QStringLiteral("分割"));
    auto* splitGrid = new QGridLayout(splitGroup);
    split_ = checkBox(QStringLiteral("分割文本"), splitGroup);
    byLines_ = named(new QRadioButton(QStringLiteral("按行分割"), splitGroup), QStringLiteral("按行分割"));
    bySize_ = named(new QRadioButton(QStringLiteral("按大小分割"), splitGroup), QStringLiteral("按大小分割"));
    byCount_ =
        named(new QRadioButton(QStringLiteral("按需要的分数分割"), splitGroup), QStringLiteral("按需要的分数分割"));
    // Defaults: 1000 lines, 100 KB or 2 parts per split.
    lines_ = spin(QStringLiteral("行一份"), 1000, splitGroup);
    size_ = spin(QStringLiteral("KB一份"), 100, splitGroup);
    count_ = spin(QStringLiteral("份"), 2, splitGroup);
    splitDelete_ = checkBox(QStringLiteral("分割后删除源文件"), splitGroup);
    splitGrid->addWidget(split_, 0, 0);
    splitGrid->addWidget(byLines_, 1, 0);
    splitGrid->addWidget(lines_, 1, 1);
    splitGrid->addWidget(new QLabel(QStringLiteral("行一份"), splitGroup), 1, 2);
    splitGrid->addWidget(bySize_, 2, 0);
    splitGrid->addWidget(size_, 2, 1);
    splitGrid->addWidget(new QLabel(QStringLiteral("KB一份"), splitGroup), 2, 2);
    splitGrid->addWidget(byCount_, 3, 0);
    splitGrid->addWidget(count_, 3, 1);
    splitGrid->addWidget(new QLabel(QStringLiteral(" 份"), splitGroup), 3, 2);
    splitGrid->addWidget(splitDelete_, 4, 0);
    splitGrid->addWidget(new QLabel(QStringLiteral("（分割后的文件保存到源文件各自目录中）"), splitGroup), 4, 1, 1, 2);
    optionsLayout->addWidget(splitGroup);

    auto* optionsScroll = named(new QScrollArea(this), QStringLiteral("选项"));
    optionsScroll->setWidget(options);
    optionsScroll->setWidgetResizable(true);
    optionsScroll->setFrameShape(QFrame::NoFrame);
    optionsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Minimum width is the options' natural width plus a vertical scroll bar's, so the horizontal
    // bar can stay off without clipping the groups.
    optionsScroll->setMinimumWidth(options->sizeHint().width() +
                                   optionsScroll->verticalScrollBar()->sizeHint().width());
    // Stretch 1 for the list against 3 for the options gives the options three quarters of the
    // spare height.
    layout->addWidget(optionsScroll, 3);

    // ---- bottom bar
    auto* bottom = new QHBoxLayout;
    append_ = checkBox(QStringLiteral("追加"), this);
    run_ = button(QStringLiteral("执行操作"), this);
    cancelButton_ = button(QStringLiteral("取消"), this);
    progress_ = named(new QProgressBar(this), QStringLiteral("进度"));
    // Range 0..1 with value 0 shows an empty bar; a 0..0 range would show Qt's busy indicator
    // instead.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // A label's accessible name is its text: screen readers read "3/10".
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("计数"));
    bottom->addWidget(append_);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(counter_);
    bottom->addWidget(run_);
    bottom->addWidget(cancelButton_);
    layout->addLayout(bottom);
    // append is mirrored into the model on each toggle; takeFields and dropPaths read the box
    // again as well.
    connect(append_, &QCheckBox::toggled, this, [this](bool on) { model_.append = on; });
    connect(run_, &QPushButton::clicked, this, [this] { start(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelOrClose(); });
}

// Copies every option widget into model_.options and model_.append. The split mode takes the first
// checked radio in the order count, size, lines, and falls back to lines when none is checked;
// splitValue comes from the matching spin box, so bySize_ checked with 250 in size_ gives Size and
// 250.
void FileBatchWindow::takeFields() {
    FileBatchOptions& o = model_.options;
    o.find = find_->textUtf8();
    o.replacement = replacement_->textUtf8();
    o.matchCase = matchCase_->isChecked();
    o.regex = regex_->isChecked();
    o.variables = variables_->isChecked();
    o.fill = fill_->isChecked();
    o.list = listMode_->isChecked();
    o.backup = backup_->isChecked();
    o.merge = merge_->isChecked();
    o.mergeTarget = u8(mergeTarget_->text());
    o.mergeNames = mergeNames_->isChecked();
    o.mergeDeleteSources = mergeDelete_->isChecked();
    o.split = split_->isChecked();
    o.splitMode = byCount_->isChecked() ? SplitMode::Count : bySize_->isChecked() ? SplitMode::Size : SplitMode::Lines;
    o.splitValue = static_cast<std::uint64_t>(byCount_->isChecked()  ? count_->value()
                                              : bySize_->isChecked() ? size_->value()
                                                                     : lines_->value());
    o.splitDeleteSources = splitDelete_->isChecked();
    model_.append = append_->isChecked();
}

void FileBatchWindow::showFields() {
    const FileBatchOptions& o = model_.options;
    find_->setTextUtf8(o.find);
    replacement_->setTextUtf8(o.replacement);
    matchCase_->setChecked(o.matchCase);
    regex_->setChecked(o.regex);
    // The caption is set here as well because setChecked emits toggled only when the state
    // actually changes.
    regex_->setText(o.regex ? kRegex : kNoRegex);
    variables_->setChecked(o.variables);
    fill_->setChecked(o.fill);
    listMode_->setChecked(o.list);
    // Enabling follows the model's rule, then rebuildTables refills the entries and the edit text.
    tables_->setEnabled(model_.tablesEnabled());
    rebuildTables();
    backup_->setChecked(o.backup);
    merge_->setChecked(o.merge);
    mergeTarget_->setText(path(o.mergeTarget));
    // The target field and browse button follow the model's rule, not only the merge box's toggled
    // handler.
    mergeTarget_->setEnabled(model_.mergeTargetEnabled());
    mergeBrowse_->setEnabled(model_.mergeTargetEnabled());
    mergeNames_->setChecked(o.mergeNames);
    mergeDelete_->setChecked(o.mergeDeleteSources);
    split_->setChecked(o.split);
    byLines_->setChecked(o.splitMode == SplitMode::Lines);
    bySize_->setChecked(o.splitMode == SplitMode::Size);
    byCount_->setChecked(o.splitMode == SplitMode::Count);
    splitDelete_->setChecked(o.splitDeleteSources);
    append_->setChecked(model_.append);
}

// Rebuilds the tree from the model's rows and selects row select when it is in range; -1 or an
// index past the end leaves nothing selected. The counter is reset to 0 of the row count only when
// idle, so a rebuild during a run keeps the job's progress on screen.
void FileBatchWindow::showList(int select) {
    list_->clear();
    for (const FileBatchRow& row : model_.list.rows())
        new QTreeWidgetItem(list_, {q(row.name), q(row.type), q(row.size), path(row.path)});
    if (select >= 0 && select < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(select));
    if (!running()) counter_->setText(q(FileBatchWindowModel::counterText(0, model_.list.rows().size())));
}

int FileBatchWindow::selectedRow() const {
    QTreeWidgetItem* item = list_->currentItem();
    // -1 when no item is current.
    return item ? list_->indexOfTopLevelItem(item) : -1;
}

void FileBatchWindow::dropPaths(const std::vector<std::filesystem::path>& paths) {
    if (running()) return;  // the list is the job's until it ends
    // The append box is read into the model so the drop follows its current state.
    model_.append = append_->isChecked();
    model_.drop(paths);
    showList();
}

void FileBatchWindow::addPicked() {
    if (running()) return;
    const auto picked = ports_.files.openFile(utf8ToAnsi("添加"), utf8ToAnsi("任意（*.*）|*.*"));
    // Only an accepted add refreshes the list, selecting the new last row; a cancelled dialog or a
    // path the model refuses changes nothing.
    if (picked && model_.list.add(*picked)) showList(static_cast<int>(model_.list.rows().size()) - 1);
}

void FileBatchWindow::openSelected() {
    const int row = selectedRow();
    // Allowed while a job runs, since it only reads the list.
    if (row >= 0 && ports_.openInEditor) ports_.openInEditor(model_.list.rows()[static_cast<size_t>(row)].path);
}

void FileBatchWindow::removeSelected() {
    const int row = selectedRow();
    if (row < 0 || running()) return;
    model_.list.remove(static_cast<size_t>(row));
    // Keeps the selection at the same index, or on the new last row: removing row 4 of 5 leaves 4
    // rows and selects min(4, 3) = 3; emptying the list gives -1, so nothing is selected.
    showList(std::min(row, static_cast<int>(model_.list.rows().size()) - 1));
}

void FileBatchWindow::removeAll() {
    if (running()) return;
    model_.list.removeAll();
    showList();
}

void FileBatchWindow::moveSelected(int step) {
    const int row = selectedRow();
    if (row < 0 || running()) return;
    const bool moved =
        step < 0 ? model_.list.moveUp(static_cast<size_t>(row)) : model_.list.moveDown(static_cast<size_t>(row));
    // The selection follows the row to row + step, but only when the model reports a move.
    if (moved) showList(row + step);
}

void FileBatchWindow::chooseMergeTarget() {
    // The dialog starts at the model's proposed target. The choice only goes into the field;
    // takeFields copies it into the options at the next run.
    const std::filesystem::path proposed = model_.proposedMergeTarget();
    auto chosen = ports_.files.saveFile(
        utf8ToAnsi("合并文件为"), utf8ToAnsi("纯文本（*.TXT）|*.TXT|Tovra配方（*.Tovra）|*.Tovra|任意（*.*）|*.*"),
        proposed.string());
    if (!chosen) return;
    // A name without an extension gets ".txt", so "notes" becomes "notes.txt".
    if (!chosen->has_extension()) chosen->replace_extension(".txt");
    mergeTarget_->setText(path(*chosen));
}

void FileBatchWindow::rebuildTables() {
    // Signals are blocked while refilling, so programmatic changes fire none of the combo's
    // handlers. Index -1 leaves no entry chosen, and the edit text then shows model_.tableName.
    const QSignalBlocker block(tables_);
    tables_->clear();
    for (const std::string& entry : model_.tableEntries()) tables_->addItem(q(entry));
    tables_->setCurrentIndex(-1);
    tables_->setEditText(q(model_.tableName));
}

void FileBatchWindow::chooseTable(const QString& entry) {
    // Fields are taken first so edits not yet in the model survive the table load; showFields then
    // shows what the table set.
    takeFields();
    model_.chooseTable(u8(entry));
    showFields();
}

void FileBatchWindow::setRunning(bool on) {
    // Disables run, append, the list and every menu action, including those added to the window as
    // shortcuts. Cancel stays enabled so a run can be stopped.
    for (QWidget* w : std::initializer_list<QWidget*>{run_, append_, list_}) w->setEnabled(!on);
    for (QAction* a : menu_->actions()) a->setEnabled(!on);
}

void FileBatchWindow::start() {
    if (running()) return;
    takeFields();
    const size_t total = model_.list.rows().size();
    // The maximum is at least 1: an empty list gives 0 of 1, not the busy indicator that a 0..0
    // range would show.
    progress_->setMaximum(static_cast<int>(std::max<size_t>(total, 1)));
    progress_->setValue(0);
    counter_->setText(q(FileBatchWindowModel::counterText(0, total)));
    // The flag is cleared before the thread starts, so a cancel from an earlier run does not stop
    // this one.
    cancel_ = false;
    setRunning(true);
    // The thread owns its copy of model_.job() and reports through observer_ and cancel_, both
    // owned by the window. When run returns, the outcome is moved into a queued call to finish on
    // the window's thread.
    worker_ = std::thread([this, job = model_.job()]() mutable {
        FileBatchOutcome outcome = job.run(observer_.get(), &cancel_);
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)]() mutable { finish(std::move(outcome)); }, Qt::QueuedConnection);
    });
}

void FileBatchWindow::finish(FileBatchOutcome outcome) {
    // finish is the worker's last queued act, so join only waits for the thread to leave its
    // lambda; the joinable check covers a thread already joined.
    if (worker_.joinable()) worker_.join();
    // The model takes the outcome. The merge box is reset from options.merge because finished may
    // change it, and the list is rebuilt with running() now false before the counter shows the
    // run's done and total.
    model_.finished(outcome);
    setRunning(false);
    merge_->setChecked(model_.options.merge);
    showList();
    counter_->setText(q(FileBatchWindowModel::counterText(outcome.done, outcome.total)));
    emit runFinished(outcome);
}

// Messages are shown in arrival order. If showing one lets another queued tell run, that call only
// appends and returns; the outer loop shows it next, so message boxes never stack.
void FileBatchWindow::tell(FileBatchMessage message) {
    messages_.push_back(std::move(message));
    if (showingMessage_) return;  // shown after the one on screen
    showingMessage_ = true;
    while (!messages_.empty()) {
        const FileBatchMessage next = std::move(messages_.front());
        messages_.pop_front();
        ports_.prompt.message(utf8ToAnsi(next.text), utf8ToAnsi(next.title));
    }
    showingMessage_ = false;
}

void FileBatchWindow::cancelOrClose() {
    // While running, only the flag is set; the job stops between files. Otherwise the window
    // closes and, through WA_DeleteOnClose, is destroyed.
    if (running())
        cancel_ = true;
    else
        close();
}

void FileBatchWindow::stopWorker() {
    // Nothing to stop when no thread is held.
    if (!worker_.joinable()) return;
    cancel_ = true;
    worker_.join();  // the file in hand is finished, never cut off
}

void FileBatchWindow::closeEvent(QCloseEvent* event) {
    // Closing waits for the file in hand before the window goes away.
    stopWorker();
    QWidget::closeEvent(event);
}

void FileBatchWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Drops are refused while a job runs, matching dropPaths.
    if (event->mimeData()->hasUrls() && !running()) event->acceptProposedAction();
}

void FileBatchWindow::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.emplace_back(u8(url.toLocalFile()));
    // A drag with no local file must not empty the list.
    if (paths.empty()) return;
    dropPaths(paths);
    // Accepted only after the paths reached dropPaths.
    event->acceptProposedAction();
}

}  // namespace qm
