/*
 * Builds the quick-directory tree incrementally. start throws away the old items and makes a new
 * QuickDirectoryBuilder. takeStep runs the builder in timed batches, and addNewItems turns each
 * new node into an item. items_[i] is always the item for builder_->nodes()[i], and each item also
 * stores i in Qt::UserRole, which is how nodeOf maps clicks and menu actions back to nodes.
 * refresh records the expanded top nodes and the selected node's kind and path, rebuilds, and
 * selects that node again once it reappears.
 */
#include "ui/QuickDirectoryTree.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

#include "base/DataRoot.h"
#include "base/FileDialogPort.h"
#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "recent/QuickDirectoryMenu.h"
#include "settings/PathText.h"

namespace qm {
namespace fs = std::filesystem;

namespace {

QString fromPath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Entries read between two looks at the clock.
constexpr size_t kEntriesPerCheck = 32;
// A double-click opens after the events of this long have run.
constexpr int kOpenDelayMilliseconds = 150;

// Indexed by a top node's kind converted to int, so top-node kinds must be 0 to 2, in this order.
const char* const kTopCaptions[] = {"最近文件", "收藏夹", "当前目录"};

// Top nodes show a caption; entries show their last path component. Example: "/home/u/docs/" has
// an empty filename, so the label comes from "/home/u/docs" and reads "docs".
QString labelOf(const QuickNode& node) {
    if (node.isTop()) return uiText(kTopCaptions[static_cast<int>(node.kind)]);
    fs::path name = node.path.filename();
    if (name.empty()) name = node.path.parent_path().filename();  // a folder kept with a trailing '/'
    return fromPath(name);
}

}  // namespace

QuickDirectoryTree::QuickDirectoryTree(FileDialogPort& files, QuickDirectoryHooks hooks, QWidget* parent)
    : QWidget(parent),
      files_(files),
      hooks_(std::move(hooks)),
      tree_(new QTreeWidget(this)),
      progress_(new QLabel(this)),
      stepTimer_(new QTimer(this)) {
    setObjectName(uiText("树型框1"));
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    progress_->hide();
    // One icon each, shared by every item: loading them per item would cost more than the walk.
    fileIcon_ = style()->standardIcon(QStyle::SP_FileIcon);
    folderIcon_ = style()->standardIcon(QStyle::SP_DirIcon);

    static const char* const buttonNames[] = {"快捷目录_按钮_历史记录", "快捷目录_按钮_收藏夹",
                                              "快捷目录_按钮_当前目录"};
    static const char* const buttonTexts[] = {"历史记录", "收藏夹", "当前目录"};
    auto* buttonRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(uiText(buttonTexts[i]), this);
        button->setObjectName(uiText(buttonNames[i]));
        // Button i expands top node i, so the button order must match the order of the top nodes.
        connect(button, &QPushButton::clicked, this, [this, i] { expandOnly(i); });
        buttonRow->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttonRow);
    layout->addWidget(tree_, 1);
    layout->addWidget(progress_);

    // An interval of 0 fires each time the event loop is idle, so steps run back to back with user
    // events handled in between.
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, &QuickDirectoryTree::takeStep);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &QuickDirectoryTree::openLater);
    connect(tree_, &QWidget::customContextMenuRequested, this, &QuickDirectoryTree::showMenu);

    // The first build expands only the first top node and wants no selection.
    start({true, false, false}, std::nullopt);
}

QuickDirectoryTree::~QuickDirectoryTree() = default;

bool QuickDirectoryTree::building() const {
    // builder_ is created by start, which the constructor calls, so it is never null once
    // construction ends.
    return !builder_->finished();
}

// Items are deleted by the rebuild, so the selection is kept as kind plus path rather than as an
// item or an index, whose node may move.
void QuickDirectoryTree::refresh() {
    std::array<bool, 3> expanded{};
    for (int i = 0; i < 3; ++i) expanded[static_cast<size_t>(i)] = items_[static_cast<size_t>(i)]->isExpanded();
    std::optional<Wanted> selection;
    if (const QuickNode* node = nodeOf(tree_->currentItem())) selection = Wanted{node->kind, node->path};
    start(expanded, std::move(selection));
}

void QuickDirectoryTree::start(const std::array<bool, 3>& expanded, std::optional<Wanted> selection) {
    // Stopping first keeps a queued step from running while the builder is replaced.
    stepTimer_->stop();
    tree_->clear();
    // Emptying items_ lets addNewItems start again at node 0, keeping items_ and nodes() in step.
    items_.clear();
    const fs::path documentPath = hooks_.documentPath ? hooks_.documentPath() : fs::path();
    const fs::path fallback = hooks_.fallbackFolder.empty() ? DataRoot::root() : hooks_.fallbackFolder;
    builder_ = std::make_unique<QuickDirectoryBuilder>(
        QuickDirectorySources::read(RecentFiles(), FavouriteFiles(), documentPath, fallback));
    wantedSelection_ = std::move(selection);
    // The builder's first nodes are the three top nodes, so items_[0..2] exist from here on and
    // expandOnly, refresh and this loop can index them.
    addNewItems();  // the three top nodes
    for (int i = 0; i < 3; ++i) {
        // The indicator shows the expand arrow on a top node before any of its children have been
        // read.
        items_[static_cast<size_t>(i)]->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        items_[static_cast<size_t>(i)]->setExpanded(expanded[static_cast<size_t>(i)]);
    }
    progress_->setText(uiText("正在读取快捷目录..."));
    progress_->show();
    // The first batch runs at once, before the timer takes over.
    takeStep();
}

void QuickDirectoryTree::takeStep() {
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // Runs batches of kEntriesPerCheck until the walk ends or stepMilliseconds have passed. The
    // step runs before the clock is read, so a limit of 0 still does exactly one batch. With 15
    // ms, batches repeat until 15 ms have gone by.
    while (!(done = builder_->step(kEntriesPerCheck)) && clock.elapsed() < hooks_.stepMilliseconds) {
    }
    addNewItems();
    if (!done) {
        progress_->setText(uiText("正在读取快捷目录... %1").arg(builder_->examined()));
        // The timer is started only if idle, so its zero interval is not restarted on every step.
        if (!stepTimer_->isActive()) stepTimer_->start();
        return;
    }
    stepTimer_->stop();
    progress_->hide();
    // A wanted node that never appeared is dropped, so it cannot be selected in a later build.
    wantedSelection_.reset();
    emit built();
}

void QuickDirectoryTree::finishBuilding() {
    // Large batches with no clock check; the takeStep that follows adds the new items and does the
    // end-of-walk work, including built().
    while (!builder_->step(4096)) {
    }
    takeStep();
}

// Appends the nodes found since the last call. Children of items already
// in the tree are inserted in one go per parent, which keeps a large folder cheap.
void QuickDirectoryTree::addNewItems() {
    const std::vector<QuickNode>& nodes = builder_->nodes();
    std::map<QTreeWidgetItem*, QList<QTreeWidgetItem*>> pending;
    std::vector<QTreeWidgetItem*> order;
    // Nodes at indices from firstNew onward have no item yet; each new item is pushed at its
    // node's index.
    const size_t firstNew = items_.size();
    QTreeWidgetItem* toSelect = nullptr;
    for (size_t i = firstNew; i < nodes.size(); ++i) {
        const QuickNode& node = nodes[i];
        auto* item = new QTreeWidgetItem(QStringList{labelOf(node)});
        // The index lets nodeOf find the node again from the item alone.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        if (node.isEntry()) {
            item->setToolTip(0, fromPath(node.path));
            item->setIcon(0, node.folder ? folderIcon_ : fileIcon_);
        }
        items_.push_back(item);
        if (node.parent < 0) {
            tree_->addTopLevelItem(item);
        } else if (static_cast<size_t>(node.parent) >= firstNew) {
            items_[static_cast<size_t>(node.parent)]->addChild(item);  // not in the tree yet: no view updates
        } else {
            // A parent already in the view collects its new children in pending, and order keeps
            // parents in first-seen order for the single addChildren call each gets below.
            QTreeWidgetItem* parent = items_[static_cast<size_t>(node.parent)];
            if (pending.find(parent) == pending.end()) order.push_back(parent);
            pending[parent].append(item);
        }
        // The wanted selection is cleared on its first match, so only one item is selected.
        if (wantedSelection_ && wantedSelection_->kind == node.kind && wantedSelection_->path == node.path) {
            wantedSelection_.reset();
            toSelect = item;
        }
    }
    for (QTreeWidgetItem* parent : order) parent->addChildren(pending[parent]);
    // The item is selected only after every new child has been attached, so it is in the tree by
    // then.
    if (toSelect) tree_->setCurrentItem(toSelect);
}

const QuickNode* QuickDirectoryTree::nodeOf(const QTreeWidgetItem* item) const {
    // The item must belong to this tree and sit at its stored index in items_. That rejects items
    // from an earlier build even when their index is still in range. The pointer refers into the
    // builder's nodes and is valid only until the next start.
    if (!item || item->treeWidget() != tree_) return nullptr;
    const size_t index = item->data(0, Qt::UserRole).toULongLong();
    return index < items_.size() && items_[index] == item ? &builder_->nodes()[index] : nullptr;
}

void QuickDirectoryTree::expandOnly(int topIndex) {
    // An index outside 0 to 2 collapses all three top nodes.
    for (int i = 0; i < 3; ++i) items_[static_cast<size_t>(i)]->setExpanded(i == topIndex);
}

void QuickDirectoryTree::openLater(QTreeWidgetItem* item) {
    const QuickNode* node = nodeOf(item);
    if (!node || !hooks_.openFile) return;
    // Nodes for which quickNodeFileToOpen gives no file open nothing.
    std::optional<fs::path> file = quickNodeFileToOpen(*node);
    if (!file) return;
    // The double-click's own events (the second release, the expansion) finish first.
    QTimer::singleShot(kOpenDelayMilliseconds, this, [this, path = *file] { hooks_.openFile(path); });
}

void QuickDirectoryTree::showMenu(const QPoint& pos) {
    // The menu is modal under exec and is deleted when exec returns. The position comes in
    // viewport coordinates, hence the mapping.
    std::unique_ptr<QMenu> menu(buildMenu(this));
    menu->exec(tree_->viewport()->mapToGlobal(pos));
}

QMenu* QuickDirectoryTree::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(uiText("快捷目录菜单"));
    const QuickNode* selected = nodeOf(tree_->currentItem());
    // The node is copied, not pointed to, because the actions may refresh and replace the builder
    // whose nodes a pointer would refer into.
    const std::optional<QuickNode> node = selected ? std::optional<QuickNode>(*selected) : std::nullopt;
    const QuickTreeMenuState state = quickTreeMenuState(selected);

    // Each action's object name is its item name passed through uiText, which gives buildMenu's
    // callers stable names to find actions by.
    auto add = [menu](const char* name, const QString& caption, auto fn) {
        QAction* action = menu->addAction(caption, menu, fn);
        action->setObjectName(uiText(name));
        return action;
    };
    QString openCaption = fromPath(state.openCaption);
    // A literal '&' in a path is doubled so that Qt does not read it as a mnemonic.
    QAction* open = add("open", openCaption.replace(QLatin1Char('&'), QLatin1String("&&")), [this, node] {
        if (std::optional<fs::path> file = node ? quickNodeFileToOpen(*node) : std::nullopt; file && hooks_.openFile)
            hooks_.openFile(*file);
    });
    open->setVisible(state.openVisible);
    add("&Q 刷新", uiText("&Q 刷新"), [this] { refresh(); });
    add("&W 用文件管理器打开", uiText("&W 用文件管理器打开"), [this, node] {
        std::optional<fs::path> folder = node ? quickNodeFolderToShow(*node) : std::nullopt;
        if (!folder) return;
        // Without a showFolder hook, the folder goes to the desktop's URL handler as a local file
        // URL.
        if (hooks_.showFolder)
            hooks_.showFolder(*folder);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(*folder)));
    })->setEnabled(state.showInFileManagerEnabled);
    add("&E 添加到收藏", uiText("&E 添加到收藏"), [this, node] {
        // The tree is rebuilt only when the favourites list reports a change.
        if (node && addQuickNodeToFavourites(*node, FavouriteFiles())) refresh();
    })->setEnabled(state.addToFavouritesEnabled);
    // The separator is shown or hidden together with the two favourite-adder actions beneath it.
    menu->addSeparator()->setVisible(state.favouriteAddersVisible);
    add("&R 添加收藏文件", uiText("&R 添加收藏文件"), [this] {
        addFavouriteFile();
    })->setVisible(state.favouriteAddersVisible);
    add("&A 添加收藏文件夹", uiText("&A 添加收藏文件夹"), [this] {
        addFavouriteFolder();
    })->setVisible(state.favouriteAddersVisible);
    add("&X 移除记录", uiText("&X 移除记录"), [this, node] {
        if (node && removeQuickNodeEntry(*node, RecentFiles(), FavouriteFiles())) refresh();
    })->setEnabled(state.removeEnabled);
    return menu;
}

void QuickDirectoryTree::addFavouriteFile() {
    // A cancelled dialog adds nothing. The chosen path is stored as ANSI text, as the list keeps
    // it.
    std::optional<fs::path> file = files_.openFile(ansiLiteral("添加收藏文件"), ansiLiteral("所有文件（*.*）|*.*"));
    if (!file) return;
    FavouriteFiles().add(pathToAnsiText(*file));
    refresh();
}

void QuickDirectoryTree::addFavouriteFolder() {
    std::optional<fs::path> folder = files_.chooseFolder(ansiLiteral("选择一个文件夹"));
    std::error_code ec;
    // The error_code overload means an unreadable path counts as not a folder rather than
    // throwing.
    if (!folder || !fs::is_directory(*folder, ec)) return;
    FavouriteFiles().add(pathToAnsiText(*folder));
    refresh();
}

}  // namespace qm
