/*
 * Shows the archive as a tree of category nodes beside a five-column entry list, with a preview
 * popup, search, sorting and folder editing. Tree items are recreated from p_.model.tree() on
 * every rebuild or search, each storing its node's position under kIndexRole, and the list is
 * filled from the node at selectedIndex_ through ArchiveRowModel. Because items are thrown away on
 * each rebuild, selectedIndex_ and expandedIndex_ hold positions rather than item pointers and are
 * re-applied afterwards. Entry actions read ids from the model's rows and pass them to p_.archive
 * or p_.model, then relist or rebuild the tree. Window geometry, tree width, opacity and fragment
 * mode come from the habits file in the constructor and are written back in closeEvent.
 */
#include "ui/ArchiveBrowser.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "archive/TextArchive.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"
#include "platform/QtText.h"
#include "settings/HabitStore.h"
#include "ui/ArchiveBrowserWindows.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;

namespace {

// Converts a UTF-8 literal through ansiLiteral into the ANSI form that the prompt, archive and
// habits calls in this file take.
const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}
// Adds an action owned by the menu, so clearing or destroying the menu deletes it; the callback is
// moved into the connection and runs on every trigger.
QAction* menuItem(QMenu& menu, const QString& caption, std::function<void()> run, bool enabled = true) {
    QAction* action = menu.addAction(caption);
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, [run = std::move(run)] { run(); });
    return action;
}

// Tree items store their node's position in depth-first order under this role; -1 marks the
// placeholder item of a folder that is being created and has no node yet.
constexpr int kIndexRole = Qt::UserRole + 1;

}  // namespace

// ---------------------------------------------------------------- rows

void ArchiveRowModel::setRows(std::vector<ArchiveRow> rows) {
    // The reset makes attached views drop their indices; clearing renaming_ inside it keeps a row
    // number from the old rows from staying editable in the new ones.
    beginResetModel();
    rows_ = std::move(rows);
    renaming_ = -1;
    endResetModel();
}

// Rows are removed one at a time with begin/endRemoveRows, so the view shifts its selection and
// current index instead of resetting. Ids that are not in the rows, including a repeated id on its
// second pass, are skipped.
void ArchiveRowModel::removeIds(const std::vector<int>& ids) {
    for (int id : ids) {
        auto it = std::find_if(rows_.begin(), rows_.end(), [id](const ArchiveRow& r) { return r.id == id; });
        if (it == rows_.end()) continue;
        const int row = static_cast<int>(it - rows_.begin());
        beginRemoveRows({}, row, row);
        rows_.erase(it);
        endRemoveRows();
    }
}

// A flat table: only the invisible root has rows, and no row has children.
int ArchiveRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArchiveRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 5;
}

// Columns 0 to 4 give name, stars, tags, date and size text, and any other column also falls to
// the size text. Only column 0 carries the colour mark icon, while UserRole on any column returns
// the entry id.
QVariant ArchiveRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const ArchiveRow& r = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
            case 0:
                return fromAnsi(r.name);
            case 1:
                return fromAnsi(r.stars);
            case 2:
                return fromAnsi(r.tags);
            case 3:
                return fromAnsi(r.date);
            default:
                return fromAnsi(r.sizeText);
        }
    }
    if (role == Qt::DecorationRole && index.column() == 0) return colourMarkIcon(r.colour);
    if (role == Qt::UserRole) return r.id;
    return {};
}

// Returns a caption only for horizontal sections 0 to 4; anything else gives an empty variant.
QVariant ArchiveRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const captions[] = {"文件名", "星级", "标签", "时间", "大小"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
        return QString::fromUtf8(captions[section]);
    return {};
}

// Only the name cell of the row set by setRenaming is editable, so an edit started on any other
// cell is refused.
Qt::ItemFlags ArchiveRowModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0 && index.row() == renaming_) f |= Qt::ItemIsEditable;
    return f;
}

// renaming_ is cleared before anything else, so the row locks again whether or not the rename goes
// through. Returns false without touching the row when the text is unchanged, when no rename
// callback is set or when the callback fails; the stored name changes only after the callback
// accepts. For example, committing "a" over "a" returns false and never calls rename.
bool ArchiveRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.row() != renaming_ || index.column() != 0) return false;
    renaming_ = -1;
    ArchiveRow& r = rows_[static_cast<size_t>(index.row())];
    const std::string name = toAnsi(value.toString());
    if (name == r.name || !rename || !rename(r.id, name)) return false;
    r.name = name;
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------- window

ArchiveBrowser::ArchiveBrowser(ArchiveBrowserPorts ports, QWidget* parent)
    : QWidget(parent, Qt::Window), p_(std::move(ports)) {
    // The browser is deleted after closeEvent has saved its habits, so other objects must not keep
    // plain pointers to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zerva库"));
    setAccessibleName(windowTitle());
    // Habits must be loaded before buildUi, because building the main menu reads
    // habits_.opacityPercent to check an opacity item.
    habits_ = ArchiveBrowserHabits::load(p_.habits.file());
    buildUi();
    // Stored sizes of zero or less fall back to 820×520, and the stored position is used only when
    // both coordinates are non-negative.
    resize(habits_.width > 0 ? habits_.width : 820, habits_.height > 0 ? habits_.height : 520);
    if (habits_.left >= 0 && habits_.top >= 0) move(habits_.left, habits_.top);
    // alpha() is on a 0–255 scale, while Qt takes window opacity from 0.0 to 1.0.
    setWindowOpacity(habits_.alpha() / 255.0);
    fragmentButton_->setChecked(habits_.fragmentMode);
    // Without a stored width the tree's default is derived from the already resized window; the
    // list gets the rest but never less than 100 pixels. With a width of 820 and a tree of 200 the
    // sizes are {200, 620}.
    const int treeWidth = habits_.treeWidth > 0 ? habits_.treeWidth : ArchiveBrowserHabits::defaultTreeWidth(width());
    splitter_->setSizes({treeWidth, std::max(100, width() - treeWidth)});

    // The error_code overload keeps a failing folder creation from throwing; the error itself is
    // ignored.
    std::error_code ec;
    std::filesystem::create_directories(p_.archive.defaultFolder(), ec);
    rebuildTree();
    // The saved node is found by position only; its item is expanded, and selectNode then expands
    // its ancestors and fills the list.
    if (habits_.selectedNode >= 0) {
        if (QTreeWidgetItem* item = itemOfIndex(habits_.selectedNode)) item->setExpanded(true);
        selectNode(habits_.selectedNode);
    }
}

ArchiveBrowser::~ArchiveBrowser() {
    // Child windows (backup, properties, simple editor) close while QWidget
    // tears the browser down; the focus change that follows must not reach
    // the browser's half-destroyed fields.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void ArchiveBrowser::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QHBoxLayout;
    menuButton_ = named(new QToolButton(this), QStringLiteral("菜单"));
    menuButton_->setText(QStringLiteral("菜单"));
    menuButton_->setToolTip(QStringLiteral("菜单"));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    // Must run before setMenu, because it is what creates mainMenu_.
    buildMainMenu();
    menuButton_->setMenu(mainMenu_);
    auto* refresh = named(new QToolButton(this), QStringLiteral("刷新"));
    refresh->setText(QStringLiteral("刷新"));
    refresh->setToolTip(QStringLiteral("刷新"));
    // The refresh button passes true so the selected and expanded nodes come back after the
    // rebuild.
    connect(refresh, &QToolButton::clicked, this, [this] { rebuildTree(true); });
    fragmentButton_ = named(new QToolButton(this), QStringLiteral("文本片段模式"));
    fragmentButton_->setText(QStringLiteral("文本片段模式"));
    fragmentButton_->setToolTip(QStringLiteral("文本片段模式：打开条目时把内容插入到当前文档"));
    fragmentButton_->setCheckable(true);
    connect(fragmentButton_, &QToolButton::toggled, this, [this](bool on) {
        habits_.fragmentMode = on;
        // The main window's open timer reads it from the habits.
        ArchiveBrowserHabits::saveFragmentMode(p_.habits.file(), on);
    });
    keyword_ = named(new QLineEdit(this), QStringLiteral("搜索关键字"));
    keyword_->setPlaceholderText(QStringLiteral("搜索"));
    auto* searchButton = named(new QPushButton(QStringLiteral("搜索"), this), QStringLiteral("搜索"));
    connect(searchButton, &QPushButton::clicked, this, &ArchiveBrowser::runSearch);
    connect(keyword_, &QLineEdit::returnPressed, this, &ArchiveBrowser::runSearch);
    bar->addWidget(menuButton_);
    bar->addWidget(refresh);
    bar->addWidget(fragmentButton_);
    bar->addStretch();
    bar->addWidget(keyword_, 1);
    bar->addWidget(searchButton);
    layout->addLayout(bar);

    optionPanel_ = new QWidget(this);
    optionPanel_->setAccessibleName(QStringLiteral("搜索选项"));
    auto* optionRow = new QHBoxLayout(optionPanel_);
    optionRow->setContentsMargins(0, 0, 0, 0);
    optionRow->addStretch();
    const char* const optionCaptions[] = {"名称", "标签", "时间", "内容"};
    // Checkbox order is name, tags, time, content and matches the order of the ArchiveSearchFlags
    // fields built in runSearch; only content starts unchecked.
    for (int i = 0; i < 4; ++i) {
        options_[i] = named(new QCheckBox(QString::fromUtf8(optionCaptions[i]), optionPanel_),
                            QString::fromUtf8(optionCaptions[i]));
        options_[i]->setChecked(i < 3);
        // Strong focus lets a checkbox take focus when clicked or tabbed to, so updateOptionPanel
        // keeps the panel shown while the user works its options.
        options_[i]->setFocusPolicy(Qt::StrongFocus);
        optionRow->addWidget(options_[i]);
    }
    // Stays hidden until the keyword box or one of the options has focus.
    optionPanel_->hide();
    layout->addWidget(optionPanel_);
    // The options show while the keyword or one of them has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateOptionPanel(); });

    splitter_ = new QSplitter(this);
    tree_ = named(new QTreeWidget(splitter_), QStringLiteral("分类"));
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_ = named(new QTreeView(splitter_), QStringLiteral("条目"));
    rowModel_ = new ArchiveRowModel(this);
    // The model edits a name through this callback and updates its own copy only when the archive
    // accepts the new name.
    rowModel_->rename = [this](int id, const std::string& name) { return p_.archive.renameEntry(id, name); };
    list_->setModel(rowModel_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setMouseTracking(true);
    // Starting pixel widths for name, stars, tags, time and size.
    const int widths[] = {200, 40, 120, 50, 50};
    for (int c = 0; c < 5; ++c) list_->header()->resizeSection(c, widths[c]);
    // Header clicks sort through sortColumn rather than through the view, so the view shows no
    // sort indicator of its own.
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(false);
    // The viewport filter sees mouse moves for closing the preview, and the list filter sees the
    // list losing focus; both checks are in eventFilter.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    tree_->installEventFilter(this);
    splitter_->addWidget(tree_);
    splitter_->addWidget(list_);
    // The list pane takes any extra width when the window grows.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);
    // Writes the tree width to the habits file on every splitter move, not only on close.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { ArchiveBrowserHabits::saveTreeWidth(p_.habits.file(), tree_->width()); });

    // A child outside the layout, positioned over the window's middle by placeProgress while a
    // search runs.
    progress_ = named(new QProgressBar(this), QStringLiteral("搜索进度"));
    progress_->setRange(0, 100);
    progress_->hide();

    // The preview: tags, excerpt, time and ID beside the pointer.
    preview_ = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    preview_->setAccessibleName(QStringLiteral("预览"));
    // Showing the popup must not move focus away from the list, since a FocusOut on the list
    // closes the preview in eventFilter.
    preview_->setAttribute(Qt::WA_ShowWithoutActivating);
    preview_->setFrameShape(QFrame::Box);
    // Fixed at 180 of 255, independent of the window's own opacity setting.
    preview_->setWindowOpacity(180 / 255.0);
    auto* previewLayout = new QVBoxLayout(preview_);
    previewTags_ = new QLabel(preview_);
    previewBody_ = new QLabel(preview_);
    previewBody_->setWordWrap(true);
    previewBody_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    previewTime_ = new QLabel(preview_);
    previewId_ = new QLabel(preview_);
    previewLayout->addWidget(previewTags_);
    previewLayout->addWidget(previewBody_, 1);
    previewLayout->addWidget(previewTime_);
    previewLayout->addWidget(previewId_);
    preview_->hide();

    // The folder placeholder and any item with a negative index never refill the list.
    // selectedIndex_ is set before fillList so currentNode matches the rows being shown.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || item == editingFolder_) return;
        const int index = item->data(0, kIndexRole).toInt();
        if (index < 0) return;
        selectedIndex_ = index;
        if (const BrowserNode* node = p_.model.nodeAt(index)) fillList(*node);
    });
    // Only the most recently expanded item is remembered, and rebuildTree re-expands only that
    // one.
    connect(tree_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { expandedIndex_ = item->data(0, kIndexRole).toInt(); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &ArchiveBrowser::showTreeMenu);
    // A zero timer makes folderEditEnded run after the view has finished closing the editor, so it
    // can read the final text and reopen the editor if needed.
    connect(tree_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (editingFolder_) QTimer::singleShot(0, this, &ArchiveBrowser::folderEditEnded);
    });
    connect(list_, &QTreeView::customContextMenuRequested, this, &ArchiveBrowser::showEntryMenu);
    connect(list_, &QTreeView::doubleClicked, this, [this] { openCurrent(); });
    // The preview is shown only for a click that leaves exactly one row selected.
    connect(list_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (list_->selectionModel()->selectedRows().size() == 1) showPreview(index.row());
    });
    // A click's selection change fires on the press, before clicked, so the preview shown by
    // clicked is not closed by the same click.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { closePreview(); });
    // Header sections count from 0, while the model's sort takes columns from 1: clicking 星级,
    // section 1, sorts by column 2.
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int section) { sortColumn(section + 1); });

    // Keys of the list, the tree and the window.
    struct Key {
        QWidget* on;
        QKeySequence keys;
        std::function<void()> run;
    };
    // Each shortcut has widget scope, so F2, Delete and Ctrl+C act on the list or on the tree
    // depending on which has focus.
    const Key keys[] = {
        {list_, QKeySequence(Qt::CTRL | Qt::Key_E), [this] { openProperties(); }},
        {list_, QKeySequence(Qt::CTRL | Qt::Key_X), [this] { cutEntries(); }},
        {list_, QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyEntries(); }},
        {list_, QKeySequence(Qt::CTRL | Qt::Key_V), [this] { pasteEntries(); }},
        {list_, QKeySequence(Qt::Key_F2), [this] { renameCurrent(); }},
        {list_, QKeySequence(Qt::Key_Delete), [this] { deleteSelected(); }},
        {tree_, QKeySequence(Qt::Key_F2), [this] { renameFolder(); }},
        {tree_, QKeySequence(Qt::Key_Delete), [this] { deleteFolder(); }},
        {tree_, QKeySequence(Qt::CTRL | Qt::Key_C),
         [this] {
             // Copies the tree label through toStdString, which gives UTF-8, not through toAnsi as
             // other copied texts do.
             if (tree_->currentItem()) p_.clipboard.setText(tree_->currentItem()->text(0).toStdString());
         }},
    };
    for (const Key& k : keys) {
        auto* shortcut = new QShortcut(k.keys, k.on, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, k.run);
    }
    // Window scope lets Ctrl+Shift+S hide the browser from any of its widgets.
    auto* toggleKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    toggleKey->setContext(Qt::WindowShortcut);
    connect(toggleKey, &QShortcut::activated, this, &ArchiveBrowser::toggle);
}

void ArchiveBrowser::buildMainMenu() {
    mainMenu_ = new QMenu(QStringLiteral("菜单"), this);
    // The menu is refilled on every opening, so the library list and the opacity checks reflect
    // the current habits.
    connect(mainMenu_, &QMenu::aboutToShow, this, &ArchiveBrowser::fillMainMenu);
    fillMainMenu();
}

void ArchiveBrowser::fillMainMenu() {
    closePreview();
    // Read before clear(), which deletes the old actions; once openDebugWindow has enabled the
    // clear-index item, it stays enabled across refills.
    const bool debugOn = clearIndexAction_ && clearIndexAction_->isEnabled();
    mainMenu_->clear();
    menuItem(*mainMenu_, QStringLiteral("&Q 刷新"), [this] { rebuildTree(); });
    mainMenu_->addSeparator();
    for (const LibraryMenuItem& item : libraryMenu(p_.habits.file())) {
        QAction* action = menuItem(*mainMenu_, fromAnsi(item.caption), [this, n = item.number] { selectLibrary(n); });
        action->setCheckable(true);
        action->setChecked(item.checked);
    }
    menuItem(*mainMenu_, QStringLiteral("库管理"), [this] { openLibraryManager(); });
    mainMenu_->addSeparator();
    menuItem(*mainMenu_, QStringLiteral("&E 备份\\还原\\导入"), [this] { openBackupWindow(); });
    QMenu* opacity = mainMenu_->addMenu(QStringLiteral("&R 窗口透明"));
    // The custom item below is checked only when the stored percent is none of these presets; for
    // example, 70 checks 自定义.
    for (int percent : {100, 80, 60, 50}) {
        QAction* a =
            menuItem(*opacity, QString::number(percent) + "%", [this, percent] { setOpacityPercent(percent); });
        a->setCheckable(true);
        a->setChecked(habits_.opacityPercent == percent);
    }
    QAction* custom = menuItem(*opacity, QStringLiteral("自定义"), [this] {
        const std::optional<std::string> typed =
            p_.prompt.input("窗口不透明度（10～100）", "窗口透明", std::to_string(habits_.opacityPercent));
        // Whatever parseOpacity returns, setOpacityPercent still clamps it to 10–100.
        if (typed) setOpacityPercent(ArchiveBrowserHabits::parseOpacity(*typed));
    });
    custom->setCheckable(true);
    custom->setChecked(habits_.opacityPercent != 100 && habits_.opacityPercent != 80 && habits_.opacityPercent != 60 &&
                       habits_.opacityPercent != 50);
    mainMenu_->addSeparator();
    // These two items are always disabled and do nothing.
    menuItem(
        *mainMenu_, QStringLiteral("·重新解析引索（危险！）"), [] {}, false);
    menuItem(
        *mainMenu_, QStringLiteral("·清空所有数据（危险！！）"), [] {}, false);
    // Clearing the index runs only after the confirmation returns something other than Cancel, and
    // the tree is rebuilt afterwards.
    clearIndexAction_ = menuItem(
        *mainMenu_, QStringLiteral("·清空引索（危险！）"),
        [this] {
            if (p_.prompt.confirm(A("清空引索会丢失你的数据库信息确定吗？你的Zerva数据库可能会无法恢复的破坏！"),
                                  ConfirmLayout::OkCancel, A("危险！")) == ConfirmResult::Cancel)
                return;
            p_.archive.clearIndex();
            rebuildTree();
        },
        debugOn);
    menuItem(*mainMenu_, QStringLiteral("&D 调试"), [this] { openDebugWindow(); });
}

bool ArchiveBrowser::fragmentMode() const {
    return fragmentButton_->isChecked();
}

// The preview is closed first in both directions; showing also raises and activates the window so
// it comes to the front.
void ArchiveBrowser::toggle() {
    closePreview();
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- tree

void ArchiveBrowser::addNodes(QTreeWidgetItem* parent, const std::vector<BrowserNode>& nodes, int& index) {
    // Numbers nodes in pre-order, each node taking the next index before its children: root A with
    // children B and C, then root D, gives A 0, B 1, C 2, D 3. This is the numbering that
    // p_.model.nodeAt is called with throughout the file.
    for (const BrowserNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, fromAnsi(node.label));
        item->setData(0, kIndexRole, index++);
        addNodes(item, node.children, index);
    }
}

// Walks every item and returns the first with the index, or null if none has it; the folder being
// edited is skipped so its placeholder is never taken for a real node.
QTreeWidgetItem* ArchiveBrowser::itemOfIndex(int index) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, kIndexRole).toInt() == index && *it != editingFolder_) return *it;
    return nullptr;
}

// The selected and expanded indices are saved first, because selectedIndex_ is reset below.
// clear() deletes the edited folder's item, so editingFolder_ is dropped beforehand, and blocking
// signals stops clear() from firing currentItemChanged midway through the rebuild.
void ArchiveBrowser::rebuildTree(bool restoreSelection) {
    closePreview();
    const int selected = selectedIndex_;
    const int expanded = expandedIndex_;
    editingFolder_ = nullptr;
    rowModel_->setRows({});
    {
        const QSignalBlocker block(tree_);
        tree_->clear();
        p_.model.rebuild();
        int index = 0;
        addNodes(nullptr, p_.model.tree(), index);
    }
    selectedIndex_ = -1;
    // Checked after every rebuild, so a damaged archive is offered a restore whenever the tree is
    // reloaded.
    offerRestoreIfDamaged();
    if (!restoreSelection) return;
    // Restoration is by position, so the indices saved above are applied to the freshly built
    // tree.
    if (QTreeWidgetItem* item = itemOfIndex(expanded)) item->setExpanded(true);
    if (selected >= 0) selectNode(selected);
}

// offeredProblem_ remembers the last problem offered and returns to 0 once the archive opens
// normally, so repeated rebuilds ask only once per problem. The backup window opens on a zero
// timer, after the current rebuild has returned.
void ArchiveBrowser::offerRestoreIfDamaged() {
    const TextArchive::OpenProblem problem = p_.archive.openProblem();
    const bool broken = problem == TextArchive::OpenProblem::Damaged || problem == TextArchive::OpenProblem::Foreign;
    if (!broken) {
        offeredProblem_ = 0;
        return;
    }
    if (offeredProblem_ == static_cast<int>(problem)) return;
    offeredProblem_ = static_cast<int>(problem);
    if (p_.prompt.confirm(p_.archive.openProblemText() + A("\r\n现在还原一个备份吗？"), ConfirmLayout::OkCancel,
                          A("Zerva库无法打开")) == ConfirmResult::Ok)
        QTimer::singleShot(0, this, [this] { openBackupWindow(); });
}

void ArchiveBrowser::selectNode(int index) {
    QTreeWidgetItem* item = itemOfIndex(index);
    if (!item) return;
    // All ancestors are expanded so the item is visible. If the item is already current,
    // setCurrentItem would not fire currentItemChanged, so the list is filled here directly.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
    if (tree_->currentItem() == item) {
        selectedIndex_ = index;
        if (const BrowserNode* node = p_.model.nodeAt(index)) fillList(*node);
        return;
    }
    tree_->setCurrentItem(item);
}

const BrowserNode* ArchiveBrowser::currentNode() const {
    return selectedIndex_ >= 0 ? p_.model.nodeAt(selectedIndex_) : nullptr;
}

void ArchiveBrowser::fillList(const BrowserNode& node) {
    closePreview();
    // If rowsOf returns no value the old rows stay in the list.
    std::optional<std::vector<ArchiveRow>> rows = p_.model.rowsOf(node);
    if (rows) rowModel_->setRows(std::move(*rows));
}

void ArchiveBrowser::relist() {
    // The current row is remembered by position, not by id, so after the refill the same position
    // is made current, or none if the list became shorter.
    const int row = currentRow();
    if (const BrowserNode* node = currentNode()) fillList(*node);
    // The list stays where the user was working.
    if (row >= 0 && row < rowModel_->rowCount()) list_->setCurrentIndex(rowModel_->index(row, 0));
}

// ---------------------------------------------------------------- search and sort

void ArchiveBrowser::runSearch() {
    // An empty keyword does nothing.
    const std::string keyword = toAnsi(keyword_->text());
    if (keyword.empty()) return;
    closePreview();
    placeProgress();
    progress_->setValue(0);
    progress_->show();
    progress_->raise();
    const ArchiveSearchFlags flags{options_[0]->isChecked(), options_[1]->isChecked(), options_[2]->isChecked(),
                                   options_[3]->isChecked()};
    int shown = -1;
    // The search runs on this thread; the callback repaints only when the percent changes and
    // processes events without user input, so the bar moves while clicks and keys wait until the
    // search ends.
    const bool found = p_.model.search(keyword, flags, [this, &shown](int percent) {
        if (percent != shown) {
            shown = percent;
            progress_->setValue(percent);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    });
    {
        // Items are rebuilt from p_.model.tree() without p_.model.rebuild(), so the tree the
        // search left behind is what gets shown.
        const QSignalBlocker block(tree_);
        tree_->clear();
        int index = 0;
        addNodes(nullptr, p_.model.tree(), index);
    }
    rowModel_->setRows({});
    selectedIndex_ = -1;
    // Making the last top-level item current fires currentItemChanged, which fills the list for
    // that node.
    if (found) {
        tree_->setCurrentItem(tree_->topLevelItem(tree_->topLevelItemCount() - 1));
    }
    progress_->hide();
}

void ArchiveBrowser::placeProgress() {
    // Centres a bar 40% of the window width and 20 pixels high: at a width of 800 it is 320 wide,
    // starting at x 240.
    const int w = width() * 40 / 100;
    progress_->setGeometry((width() - w) / 2, height() / 2 - 10, w, 20);
}

void ArchiveBrowser::sortColumn(int column) {
    closePreview();
    const int current = currentRow();
    // The model returns the current rows in the new order; the current row is then restored by
    // position, as in relist.
    rowModel_->setRows(p_.model.sort(rowModel_->rows(), column));
    if (current >= 0 && current < rowModel_->rowCount()) list_->setCurrentIndex(rowModel_->index(current, 0));
}

void ArchiveBrowser::updateOptionPanel() {
    // Runs on every application focus change; the panel is visible exactly while the keyword box
    // or one of the option boxes has focus.
    QWidget* focus = QApplication::focusWidget();
    bool keep = focus == keyword_;
    for (QCheckBox* option : options_) keep = keep || focus == option;
    optionPanel_->setVisible(keep);
}

// ---------------------------------------------------------------- entries

int ArchiveBrowser::currentRow() const {
    const QModelIndex index = list_->currentIndex();
    return index.isValid() ? index.row() : -1;
}

// Selected rows are sorted by row, so ids come back in list order whatever order they were clicked
// in.
std::vector<int> ArchiveBrowser::selectedIds() const {
    std::vector<int> ids;
    QModelIndexList selected = list_->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : selected) ids.push_back(rowModel_->rows()[static_cast<size_t>(index.row())].id);
    return ids;
}

// Without a current row nothing happens. The open request is stored in the ports for the main
// window to act on; when no request is pending but the entry exists, a warning about the body file
// is shown instead.
void ArchiveBrowser::openCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    const int id = rowModel_->rows()[static_cast<size_t>(row)].id;
    p_.openRequest = ArchiveOpenRequest::forEntry(p_.archive, id);
    if (!p_.openRequest.pending() && p_.archive.entry(id))
        p_.prompt.message(A("条目的正文文件不是Zerva库文件夹中的普通文件（可能是符号链接），没有打开：\r\n") +
                              utf8ToAnsi(p_.archive.bodyPath(id).string()),
                          A("错误"), MessageIcon::Warning);
}

void ArchiveBrowser::openQuickEditor() {
    const int row = currentRow();
    if (row < 0) return;
    // The quick editor is parented to the browser, and a save refreshes the list.
    auto* editor = new ArchiveQuickEditor(p_.archive, p_.prompt, rowModel_->rows()[static_cast<size_t>(row)].id, this);
    connect(editor, &ArchiveQuickEditor::saved, this, [this] { relist(); });
    editor->show();
}

void ArchiveBrowser::addBlankEntry() {
    // Saved before rebuildTree, which resets selectedIndex_ to -1.
    const int selected = selectedIndex_;
    p_.model.addBlankEntry();
    rebuildTree();
    if (selected >= 0) selectNode(selected);
}

void ArchiveBrowser::openAddToFavourites() {
    const std::vector<int> ids = selectedIds();
    if (ids.empty()) return;
    auto* window = new AddToFavouritesWindow(p_.archive, p_.prompt, ids, this);
    window->show();
}

void ArchiveBrowser::removeFromFolder() {
    const BrowserNode* node = currentNode();
    // Only a favourites folder node can lose members, and the folder is named by the node's label.
    if (!node || node->kind != BrowserNodeKind::FolderNode) return;
    p_.archive.removeMembers(node->label, selectedIds());
    relist();
}

// Cutting works only inside a folder and with at least one row selected.
void ArchiveBrowser::cutEntries() {
    const BrowserNode* node = currentNode();
    const std::vector<int> ids = selectedIds();
    if (!node || node->kind != BrowserNodeKind::FolderNode || ids.empty()) return;
    p_.model.cut(*node, ids);
    relist();
}

void ArchiveBrowser::copyEntries() {
    const std::vector<int> ids = selectedIds();
    if (!ids.empty()) p_.model.copy(ids);
}

void ArchiveBrowser::pasteEntries() {
    const BrowserNode* node = currentNode();
    if (node && p_.model.paste(*node)) relist();
}

void ArchiveBrowser::renameCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    // Opening the editor is delayed 200 ms; the row is checked again because the list may have
    // been refilled in the meantime. setRenaming must come first, or flags() refuses the edit.
    QTimer::singleShot(200, this, [this, row] {
        if (row >= rowModel_->rowCount()) return;
        rowModel_->setRenaming(row);
        list_->edit(rowModel_->index(row, 0));
    });
}

void ArchiveBrowser::deleteSelected() {
    std::vector<ArchiveRow> selected;
    // Rows are looked up by id so the confirmation text can describe them.
    for (int id : selectedIds())
        for (const ArchiveRow& r : rowModel_->rows())
            if (r.id == id) selected.push_back(r);
    if (selected.empty()) return;
    const auto [question, title] = ArchiveBrowserModel::deleteQuestion(selected);
    if (p_.prompt.confirm(question, ConfirmLayout::OkCancel, title) == ConfirmResult::Cancel) return;
    std::vector<int> ids;
    for (const ArchiveRow& r : selected) ids.push_back(r.id);
    // deleteEntries returns the ids actually deleted. With one row those rows are removed in
    // place, keeping the view's position; with several the whole list is refilled.
    const std::vector<int> gone = p_.model.deleteEntries(ids);
    if (selected.size() > 1)
        relist();
    else
        rowModel_->removeIds(gone);
}

// which runs from 1 to 5, matching the five copy items in showEntryMenu.
void ArchiveBrowser::copyEntryText(int which) {
    const int row = currentRow();
    if (row < 0) return;
    p_.clipboard.setText(p_.model.entryText(rowModel_->rows()[static_cast<size_t>(row)].id, which));
}

void ArchiveBrowser::openProperties() {
    const int row = currentRow();
    if (row < 0) return;
    ArchiveEntryForm form;
    // If the entry's form fails to load, no window opens.
    if (!form.load(p_.archive, rowModel_->rows()[static_cast<size_t>(row)].id)) return;
    auto* window = new ArchivePropertiesWindow(p_.archive, p_.prompt, form, this);
    connect(window, &ArchivePropertiesWindow::saved, this, [this] { relist(); });
    window->show();
}

void ArchiveBrowser::showEntryMenu(const QPoint& pos) {
    closePreview();
    const BrowserNode* node = currentNode();
    const bool inFolder = node && node->kind == BrowserNodeKind::FolderNode;
    // Paste is offered only in a folder and only while the model's clipboard holds entries.
    const bool canPaste = inFolder && !p_.model.clipboardEmpty();
    QMenu menu(this);
    // A right-click on empty space gets a short menu with just paste and new.
    if (!list_->indexAt(pos).isValid()) {
        menu.setTitle(QStringLiteral("单独粘贴"));
        menuItem(
            menu, QStringLiteral("&Q 粘贴"), [this] { pasteEntries(); }, canPaste);
        menuItem(menu, QStringLiteral("&W 简洁模式新建"), [this] { addBlankEntry(); });
        menu.exec(list_->viewport()->mapToGlobal(pos));
        return;
    }
    menuItem(menu, QStringLiteral("&Q 打开"), [this] { openCurrent(); });
    menuItem(menu, QStringLiteral("&W 简洁模式打开"), [this] { openQuickEditor(); });
    menuItem(menu, QStringLiteral("&E 简洁模式新建"), [this] { addBlankEntry(); });
    menu.addSeparator();
    menuItem(menu, QStringLiteral("&R 加入收藏夹 +"), [this] { openAddToFavourites(); });
    menuItem(
        menu, QStringLiteral("&A 重收藏夹移除 -"), [this] { removeFromFolder(); }, inFolder);
    menuItem(
        menu, QStringLiteral("&S 剪切"), [this] { cutEntries(); }, inFolder);
    menuItem(menu, QStringLiteral("&D 复制 "), [this] { copyEntries(); });
    menuItem(
        menu, QStringLiteral("&F 粘贴"), [this] { pasteEntries(); }, canPaste);
    menu.addSeparator();
    menuItem(menu, QStringLiteral("&Z 重命名 "), [this] { renameCurrent(); });
    menuItem(menu, QStringLiteral("&X 删除"), [this] { deleteSelected(); });
    menu.addSeparator();
    const char* const texts[] = {"&1 条目名称", "&2 条目内容", "&3 条目标签", "&4 条目时间", "&5 条目ID"};
    // Passes i + 1, so 条目名称 is 1 and 条目ID is 5.
    for (int i = 0; i < 5; ++i) menuItem(menu, QString::fromUtf8(texts[i]), [this, i] { copyEntryText(i + 1); });
    menu.addSeparator();
    menuItem(menu, QStringLiteral("&V 属性"), [this] { openProperties(); });
    menu.exec(list_->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- preview

void ArchiveBrowser::showPreview(int row) {
    // The popup is 70% of the list width and 180 high; the excerpt is cut to an area 20 pixels
    // narrower and 100 high. For a list 500 wide the popup is 350 wide and the excerpt 330. It
    // appears at x 50 in the viewport, 12 pixels below the pointer, with the pointer's y clamped
    // at 0.
    if (row < 0 || row >= rowModel_->rowCount()) return;
    const ArchiveRow& r = rowModel_->rows()[static_cast<size_t>(row)];
    const QPoint pointer = list_->viewport()->mapFromGlobal(QCursor::pos());
    const int w = list_->width() * 70 / 100;
    preview_->resize(w, 180);
    previewTags_->setText(QStringLiteral("标签:") + fromAnsi(ArchivePreviewText::tags(r.tags)));
    previewTime_->setText(fromAnsi(p_.archive.readField(r.id, A("时间"))));
    previewId_->setText(QStringLiteral("ID:") + QString::number(r.id));
    preview_->layout()->activate();
    std::string body;
    p_.archive.readBody(r.id, body);
    const QSize area(std::max(0, w - 20), 100);
    previewBody_->setText(fromAnsi(ArchivePreviewText::excerpt(body, area.width(), area.height())));
    const QPoint at = list_->viewport()->mapToGlobal(QPoint(50, std::max(0, pointer.y()) + 12));
    preview_->move(at);
    preview_->show();
}

void ArchiveBrowser::closePreview() {
    if (preview_ && preview_->isVisible()) preview_->hide();
}

bool ArchiveBrowser::eventFilter(QObject* watched, QEvent* event) {
    // Moving over an unselected row closes the preview, while moving over selected rows or empty
    // space leaves it open.
    if (watched == list_->viewport() && event->type() == QEvent::MouseMove && preview_->isVisible()) {
        const QModelIndex under = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (under.isValid() && !list_->selectionModel()->isRowSelected(under.row(), {})) closePreview();
    }
    // Losing focus closes the preview; events are always passed on.
    if (watched == list_ && event->type() == QEvent::FocusOut) closePreview();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- favourites and tags

void ArchiveBrowser::showTreeMenu(const QPoint& pos) {
    closePreview();
    // Right-clicking makes the item current first, which also fills the list for it.
    QTreeWidgetItem* item = tree_->itemAt(pos);
    if (!item || item == editingFolder_) return;
    tree_->setCurrentItem(item);
    const BrowserNode* node = p_.model.nodeAt(item->data(0, kIndexRole).toInt());
    if (!node) return;
    QMenu menu(this);
    // The favourites root and its folders share one menu, with rename and delete enabled only for
    // a folder; tag nodes get tag actions, and every other node gets no menu.
    if (node->kind == BrowserNodeKind::FavouritesRoot || node->kind == BrowserNodeKind::FolderNode) {
        const bool folder = node->kind == BrowserNodeKind::FolderNode;
        menuItem(menu, QStringLiteral("&N 新建收藏夹"), [this] { newFolder(); });
        menuItem(
            menu, QStringLiteral("&R 重命名"), [this] { renameFolder(); }, folder);
        menuItem(
            menu, QStringLiteral("&D 删除"), [this] { deleteFolder(); }, folder);
    } else if (p_.model.isTagMenuNode(*node)) {
        menuItem(menu, QStringLiteral("&Q 编辑标签关系"), [this] { editTagRelations(); });
        menuItem(menu, QStringLiteral("&C  复制标签名称"),
                 [this, item] { p_.clipboard.setText(item->text(0).toStdString()); });
    } else {
        return;
    }
    menu.exec(tree_->viewport()->mapToGlobal(pos));
}

void ArchiveBrowser::newFolder() {
    // The fourth top-level item is taken as the favourites root; with fewer than four top-level
    // items nothing happens.
    QTreeWidgetItem* root = tree_->topLevelItemCount() > 3 ? tree_->topLevelItem(3) : nullptr;
    if (!root) return;
    // The placeholder gets index -1 so the tree's handlers and itemOfIndex ignore it until the
    // name is accepted.
    editingFolder_ = new QTreeWidgetItem(root);
    editingFolder_->setData(0, kIndexRole, -1);
    editingFolder_->setFlags(editingFolder_->flags() | Qt::ItemIsEditable);
    editingNew_ = true;
    editingOldName_.clear();
    root->setExpanded(true);
    tree_->editItem(editingFolder_, 0);
}

void ArchiveBrowser::renameFolder() {
    QTreeWidgetItem* item = tree_->currentItem();
    const BrowserNode* node = item ? p_.model.nodeAt(item->data(0, kIndexRole).toInt()) : nullptr;
    if (!node || node->kind != BrowserNodeKind::FolderNode) return;
    // editingOldName_ keeps the label so checkRename can compare the old name with the new one.
    editingFolder_ = item;
    editingNew_ = false;
    editingOldName_ = node->label;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    tree_->editItem(item, 0);
}

void ArchiveBrowser::restartFolderEdit() {
    if (editingFolder_) tree_->editItem(editingFolder_, 0);
}

void ArchiveBrowser::folderEditEnded() {
    // Returns while the editor is still open or when no folder edit is in progress.
    if (!editingFolder_ || tree_->isPersistentEditorOpen(editingFolder_)) return;
    const std::string name = toAnsi(editingFolder_->text(0));
    using C = ArchiveBrowserModel::NameCheck;
    // EditAgain reopens the editor silently, Duplicate shows an error and reopens it, Unchanged
    // ends the edit and locks the item again, and only Accept writes to the archive.
    const C check = editingNew_ ? p_.model.checkNewFolder(name) : p_.model.checkRename(editingOldName_, name);
    switch (check) {
        case C::EditAgain:
            restartFolderEdit();
            return;
        case C::Duplicate:
            p_.prompt.message(editingNew_ ? A("该名称已存在") : A("重命名失败：该名称已存在"), A("错误"),
                              MessageIcon::Critical);
            restartFolderEdit();
            return;
        case C::Unchanged:
            editingFolder_->setFlags(editingFolder_->flags() & ~Qt::ItemIsEditable);
            editingFolder_ = nullptr;
            return;
        case C::Accept:
            break;
    }
    const bool created = editingNew_;
    if (created)
        p_.archive.newFolder(name);
    else
        p_.archive.renameFolder(editingOldName_, name);
    // Cleared before rebuildTree so the name being committed is not treated as an edit still in
    // progress.
    editingFolder_ = nullptr;
    // The tree's indices follow the model: rebuild and keep the folder selected.
    rebuildTree();
    // The rebuild leaves the favourites root collapsed, so it is expanded again and the folder is
    // then found by its new name.
    tree_->topLevelItem(3)->setExpanded(true);
    if (const BrowserNode* node = p_.model.folderNamed(name)) selectNode(p_.model.indexOf(*node));
}

void ArchiveBrowser::deleteFolder() {
    QTreeWidgetItem* item = tree_->currentItem();
    const BrowserNode* node = item ? p_.model.nodeAt(item->data(0, kIndexRole).toInt()) : nullptr;
    if (!node || node->kind != BrowserNodeKind::FolderNode) return;
    const std::string name = node->label;
    if (p_.prompt.confirm(A("你要删除 ") + name + A(" \r\n确定吗？"), ConfirmLayout::OkCancel, A("提示")) ==
        ConfirmResult::Cancel)
        return;
    // The folder is named by the label captured before the confirmation.
    p_.archive.deleteFolder(name);
    rebuildTree();
    tree_->topLevelItem(3)->setExpanded(true);
}

void ArchiveBrowser::editTagRelations() {
    // Modal; the tree is rebuilt and the second top-level item expanded only when the dialog is
    // accepted.
    TagRelationsWindow window(p_.archive, p_.prompt, this);
    if (window.exec() != QDialog::Accepted) return;
    rebuildTree();
    tree_->topLevelItem(1)->setExpanded(true);
}

// ---------------------------------------------------------------- main menu

void ArchiveBrowser::selectLibrary(int number) {
    // Switching libraries changes what the model reads, so the whole tree is rebuilt.
    p_.archive.selectLibrary(number);
    rebuildTree();
}

void ArchiveBrowser::openLibraryManager() {
    auto* window = new LibraryManagerWindow(p_.habits.file(), p_.archive.defaultFolder(), p_.files, this);
    window->show();
}

void ArchiveBrowser::openBackupWindow() {
    auto* window = new ArchiveBackupWindow(p_.archive, p_.programFolder, p_.prompt, p_.files, this);
    connect(window, &ArchiveBackupWindow::archiveChanged, this, [this] { rebuildTree(); });
    window->show();
}

void ArchiveBrowser::openDebugWindow() {
    // Enabling the action here carries into every later refill of the menu through debugOn in
    // fillMainMenu.
    if (clearIndexAction_) clearIndexAction_->setEnabled(true);
    // The debug window is created once and reused while debugWindow_ still holds it; its callback
    // toggles the browser.
    if (!debugWindow_)
        debugWindow_ = new ArchiveDebugWindow(
            p_.archive, p_.prompt, [this] { toggle(); }, this);
    debugWindow_->show();
}

void ArchiveBrowser::setOpacityPercent(int percent) {
    // Clamped to 10–100, so 5 becomes 10 and 150 becomes 100, before the opacity is applied and
    // written to the habits file.
    habits_.opacityPercent = std::clamp(percent, 10, 100);
    setWindowOpacity(habits_.alpha() / 255.0);
    p_.habits.write("ZERVA", A("窗口透明度"), std::to_string(habits_.opacityPercent));
}

// ---------------------------------------------------------------- closing

void ArchiveBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar is re-centred only while a search is showing it.
    if (progress_->isVisible()) placeProgress();
}

void ArchiveBrowser::closeEvent(QCloseEvent* event) {
    closePreview();
    // All window habits are saved in one go here, apart from tree width, fragment mode and
    // opacity, which are also written as they change.
    habits_.left = x();
    habits_.top = y();
    habits_.width = width();
    habits_.height = height();
    habits_.selectedNode = selectedIndex_;
    habits_.fragmentMode = fragmentButton_->isChecked();
    habits_.treeWidth = tree_->width();
    habits_.save(p_.habits.file());
    // Emitted before the base handler accepts the close, after which the browser is deleted.
    emit closed();
    QWidget::closeEvent(event);
}

}  // namespace qm
