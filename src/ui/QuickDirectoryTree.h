#pragma once
// The quick-directory tree of the main window's left column ("树型框1"):
// the tree with "最近文件", "收藏夹" and "当前目录", the three buttons that
// expand one top node and collapse the others, the tree menu
// "快捷目录菜单", and opening an entry by double-click.
//
// The content comes from QuickDirectoryBuilder in steps driven by a timer,
// each step taking at most a few milliseconds, so a favourite folder with a
// very large tree fills in while the window keeps working; a line under the
// tree counts the entries read until the walk is done.

#include <QIcon>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "recent/QuickDirectoryModel.h"

class QLabel;
class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class FileDialogPort;

struct QuickDirectoryHooks {
    // Opens a file as the document (DocumentSession::open, user origin).
    std::function<void(const std::filesystem::path&)> openFile;
    // The current document's path; empty when it has none.
    std::function<std::filesystem::path()> documentPath;
    // Shows a folder in the file manager; empty: the desktop's (xdg-open).
    std::function<void(const std::filesystem::path&)> showFolder;
    // "当前目录" of a document without a path; empty: the data root (the folder holding UserData).
    std::filesystem::path fallbackFolder;
    // How long one step of the walk may keep the window busy; 0 makes every
    // step a single small batch of entries.
    int stepMilliseconds = 15;
};

class QuickDirectoryTree : public QWidget {
    Q_OBJECT
public:
    QuickDirectoryTree(FileDialogPort& files, QuickDirectoryHooks hooks, QWidget* parent = nullptr);
    ~QuickDirectoryTree() override;

    // Rebuilds the tree from both lists and the current folder, keeping the
    // selected node and the expanded state of the three top nodes.
    void refresh();
    // The buttons: expands top node `topIndex` (kRecentRootIndex, ...) and collapses the other two.
    void expandOnly(int topIndex);

    bool building() const;
    // Runs the rest of the walk at once.
    void finishBuilding();

    QTreeWidget* treeWidget() const { return tree_; }
    // The node an item stands for; null for an item of an earlier build.
    const QuickNode* nodeOf(const QTreeWidgetItem* item) const;

    // The tree menu for the selected node, owned by `parent`; every action's
    // object name is its item's name (the first item's is "open").
    QMenu* buildMenu(QWidget* parent);

signals:
    // The walk finished and every node is in the tree.
    void built();

private:
    struct Wanted {
        QuickNodeKind kind;
        std::filesystem::path path;
    };

    void start(const std::array<bool, 3>& expanded, std::optional<Wanted> selection);
    void takeStep();
    void addNewItems();
    void openLater(QTreeWidgetItem* item);
    void showMenu(const QPoint& pos);
    void addFavouriteFile();
    void addFavouriteFolder();

    FileDialogPort& files_;
    QuickDirectoryHooks hooks_;
    QTreeWidget* tree_;
    QLabel* progress_;
    QTimer* stepTimer_;
    QIcon fileIcon_;
    QIcon folderIcon_;
    std::unique_ptr<QuickDirectoryBuilder> builder_;
    std::vector<QTreeWidgetItem*> items_;  // one per node of builder_
    std::optional<Wanted> wantedSelection_;
};

}  // namespace qm
