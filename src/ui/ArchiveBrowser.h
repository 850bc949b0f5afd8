#pragma once
// The archive browser "Zerva库": the tree of classifications, the entry
// list, the search box and the menus, a thin view over ArchiveBrowserModel.
// One instance, created on demand as a child window of the main window;
// closing writes its habits and destroys it (the model, with the entry
// clipboard and the sort directions, lives on in the feature).

#include <QAbstractTableModel>
#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include "archive/ArchiveBrowserForms.h"
#include "archive/ArchiveBrowserModel.h"
#include "archive/ArchiveSave.h"

class QCheckBox;

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class ClipboardPort;
class FileDialogPort;
class HabitStore;
class UserPrompt;

// The entry list's rows, shown in five columns with the colour mark as
// the first column's picture.
class ArchiveRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<ArchiveRow> rows);
    const std::vector<ArchiveRow>& rows() const { return rows_; }
    void removeIds(const std::vector<int>& ids);
    // Only while a rename from the entry menu is under way.
    void setRenaming(int row) { renaming_ = row; }
    std::function<bool(int id, const std::string& name)> rename;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::vector<ArchiveRow> rows_;
    int renaming_ = -1;
};

struct ArchiveBrowserPorts {
    TextArchive& archive;
    ArchiveBrowserModel& model;
    const HabitStore& habits;
    UserPrompt& prompt;
    FileDialogPort& files;
    ClipboardPort& clipboard;
    ArchiveOpenRequest& openRequest;
    std::filesystem::path programFolder;
};

class ArchiveBrowser : public QWidget {
    Q_OBJECT
public:
    ArchiveBrowser(ArchiveBrowserPorts ports, QWidget* parent);
    ~ArchiveBrowser() override;

    // Ctrl+Shift+S: hides a shown browser, shows a hidden one.
    void toggle();
    // Step 1 of the tree: classify and build the nodes; the refresh button
    // also restores the selected node and the last expanded one.
    void rebuildTree(bool restoreSelection = false);
    // Selects the node of that pre-order index and lists its rows.
    void selectNode(int index);
    void runSearch();
    void sortColumn(int column);  // 1 ... 5

    // ---- entry menu actions (selected rows)
    void openCurrent();
    void openQuickEditor();
    void addBlankEntry();
    void openAddToFavourites();
    void removeFromFolder();
    void cutEntries();
    void copyEntries();
    void pasteEntries();
    void renameCurrent();
    void deleteSelected();
    void copyEntryText(int which);
    void openProperties();

    // ---- favourites and tags
    void newFolder();
    void renameFolder();
    void deleteFolder();
    void editTagRelations();

    // ---- main menu
    void selectLibrary(int number);
    void openLibraryManager();
    void openBackupWindow();
    // A damaged or foreign archive file is said at once, with the offer of
    // restoring a backup.
    void offerRestoreIfDamaged();
    void openDebugWindow();
    void setOpacityPercent(int percent);

    std::vector<int> selectedIds() const;
    const std::vector<ArchiveRow>& rows() const { return rowModel_->rows(); }
    QTreeWidget* tree() const { return tree_; }
    QTreeView* list() const { return list_; }
    QMenu* mainMenu() const { return mainMenu_; }
    const BrowserNode* currentNode() const;
    QWidget* preview() const { return preview_; }
    bool fragmentMode() const;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildMainMenu();
    void fillMainMenu();
    void fillList(const BrowserNode& node);
    void relist();
    void addNodes(QTreeWidgetItem* parent, const std::vector<BrowserNode>& nodes, int& index);
    QTreeWidgetItem* itemOfIndex(int index) const;
    int currentRow() const;
    void showEntryMenu(const QPoint& pos);
    void showTreeMenu(const QPoint& pos);
    void showPreview(int row);
    void closePreview();
    void folderEditEnded();
    void restartFolderEdit();
    void updateOptionPanel();
    void placeProgress();

    ArchiveBrowserPorts p_;
    ArchiveBrowserHabits habits_;
    QTreeWidget* tree_ = nullptr;
    QTreeView* list_ = nullptr;
    ArchiveRowModel* rowModel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QWidget* optionPanel_ = nullptr;
    QCheckBox* options_[4] = {};
    QProgressBar* progress_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QToolButton* fragmentButton_ = nullptr;
    QMenu* mainMenu_ = nullptr;
    QAction* clearIndexAction_ = nullptr;
    QFrame* preview_ = nullptr;
    QLabel* previewTags_ = nullptr;
    QLabel* previewBody_ = nullptr;
    QLabel* previewTime_ = nullptr;
    QLabel* previewId_ = nullptr;
    QPointer<QWidget> debugWindow_;
    int selectedIndex_ = -1;
    // The archive problem last offered a restore for (asked once, not at
    // every rebuild).
    int offeredProblem_ = 0;
    int expandedIndex_ = -1;
    // A folder being named in place: a new node, or a rename of oldName.
    QTreeWidgetItem* editingFolder_ = nullptr;
    bool editingNew_ = false;
    std::string editingOldName_;
};

}  // namespace qm
