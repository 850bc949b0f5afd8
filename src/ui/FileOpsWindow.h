#pragma once
// "文件操作窗口" over FileOpsModel: the page "操作" with the file list
// "超级列表框2", its options and the buttons that move names between the
// list and the editor and carry out renames or creations; the page
// "媒体信息" with "超级列表框1", whose column headers write their column
// into the editor. Files dropped on the window (or on the toolbar's
// "文件" button) fill both lists; they are read away from the window's
// thread, since folder totals and tags can take a while.

#include <QWidget>
#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "fileops/FileOpsModel.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace qm {

class EditorAccess;
class SettingsStore;
class UserPrompt;

class FileOpsWindow : public QWidget {
    Q_OBJECT
public:
    FileOpsWindow(EditorAccess& editor, const SettingsStore& settings, UserPrompt& prompt, QWidget* parent = nullptr);
    ~FileOpsWindow() override;

    fileops::FileOpsModel& model() { return model_; }

    // Reads the paths in the background; dropFinished follows.
    void dropFiles(const std::vector<std::filesystem::path>& paths);
    bool busy() const { return scanning_; }

    // The buttons' actions (tests call them as the clicks do).
    void exportText(bool replaceSelection);  // left click: whole text; right click: selection
    void receiveText();
    void carryOut();
    void setAllFolders();
    void exportColumn(int column);
    void editPathField();

    QTabWidget& pages() { return *pages_; }
    QTreeWidget& fileList() { return *fileList_; }
    QTreeWidget& infoList() { return *infoList_; }
    QLineEdit& pathField() { return *pathField_; }
    QCheckBox& option(int number) { return *boxes_[number]; }  // 选择框1 … 选择框9
    QLabel& resultMode() { return *resultMode_; }
    QLabel& resultSucceeded() { return *resultSucceeded_; }
    QLabel& resultFailed() { return *resultFailed_; }
    QFrame& resultPanel() { return *resultPanel_; }

signals:
    void dropFinished();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void readOptions();
    void refreshFileList();
    void refreshInfoList();
    void refreshIcons();
    void layOutForMode();
    void widenColumns();

    EditorAccess& editor_;
    const SettingsStore& settings_;
    UserPrompt& prompt_;
    fileops::FileOpsModel model_;
    bool scanning_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;

    QTabWidget* pages_ = nullptr;
    QTreeWidget* fileList_ = nullptr;
    QTreeWidget* infoList_ = nullptr;
    QLineEdit* pathField_ = nullptr;
    QToolButton* pathButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* receiveButton_ = nullptr;
    QPushButton* carryOutButton_ = nullptr;
    QCheckBox* boxes_[10] = {};
    QFrame* resultPanel_ = nullptr;
    QLabel* resultMode_ = nullptr;
    QLabel* resultSucceeded_ = nullptr;
    QLabel* resultFailed_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace qm
