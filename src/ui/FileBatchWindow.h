#pragma once
// "文件批量处理" over FileBatchWindowModel: the file list (a drop target with
// the menu "文件批量操作" and Ctrl+Up / Ctrl+Down), the replace, merge and
// split groups, "追加", "执行操作", "取消", the progress bar and the counter.
// The job runs on a worker thread, file by file, so the window stays
// responsive; "取消" stops it between two files, or closes the window when
// nothing runs. Messages of the job are shown one after another.

#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <thread>

#include "tools/FileBatchWindowModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace qm {

class FileDialogPort;
class UserPrompt;
namespace toolui {
class TextBox;
}

class FileBatchWindow : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        UserPrompt& prompt;
        FileDialogPort& files;
        std::function<void(const std::filesystem::path&)> openInEditor;  // "打开 &W"
        std::function<void()> openDropConverter;                         // "拖放文件转换"
        // Opens the regex wizard; its export fills the given box.
        std::function<void(std::function<void(const QString&)>)> openWizard;
        int codePage = 936;                  // of files without a mark that are not UTF-8
        std::filesystem::path tablesFolder;  // "常用替换表"; none when empty
    };
    FileBatchWindow(Ports ports, QWidget* parent = nullptr);
    ~FileBatchWindow() override;

    FileBatchWindowModel& model() { return model_; }
    QTreeWidget* list() const { return list_; }
    QMenu* listMenu() const { return menu_; }
    QLabel* counter() const { return counter_; }
    QProgressBar* progress() const { return progress_; }
    bool running() const { return worker_.joinable(); }

    // A drop of these paths on the list.
    void dropPaths(const std::vector<std::filesystem::path>& paths);
    // "执行操作": starts the job on the worker thread.
    void start();
    // "取消": stops a running job between files, else closes the window.
    void cancelOrClose();

    // The list menu's actions.
    void addPicked();
    void openSelected();
    void removeSelected();
    void removeAll();
    void moveSelected(int step);
    void chooseMergeTarget();
    void chooseTable(const QString& entry);

signals:
    // A run ended and the list was rebuilt.
    void runFinished(const qm::FileBatchOutcome& outcome);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Observer;
    void build();
    void takeFields();
    void showFields();
    void showList(int select = -1);
    void setRunning(bool running);
    void tell(FileBatchMessage message);
    void finish(FileBatchOutcome outcome);
    void stopWorker();
    void rebuildTables();
    int selectedRow() const;

    Ports ports_;
    FileBatchWindowModel model_;
    std::thread worker_;
    std::atomic<bool> cancel_ = false;
    std::unique_ptr<Observer> observer_;
    std::deque<FileBatchMessage> messages_;
    bool showingMessage_ = false;

    QTreeWidget* list_ = nullptr;
    QMenu* menu_ = nullptr;
    toolui::TextBox* find_ = nullptr;
    toolui::TextBox* replacement_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QPushButton* regex_ = nullptr;
    QPushButton* wizard_ = nullptr;
    QCheckBox* variables_ = nullptr;
    QCheckBox* fill_ = nullptr;
    QCheckBox* listMode_ = nullptr;
    QPushButton* swap_ = nullptr;
    QComboBox* tables_ = nullptr;
    QCheckBox* backup_ = nullptr;
    QCheckBox* merge_ = nullptr;
    QLineEdit* mergeTarget_ = nullptr;
    QPushButton* mergeBrowse_ = nullptr;
    QCheckBox* mergeNames_ = nullptr;
    QCheckBox* mergeDelete_ = nullptr;
    QCheckBox* split_ = nullptr;
    QRadioButton* byLines_ = nullptr;
    QRadioButton* bySize_ = nullptr;
    QRadioButton* byCount_ = nullptr;
    QSpinBox* lines_ = nullptr;
    QSpinBox* size_ = nullptr;
    QSpinBox* count_ = nullptr;
    QCheckBox* splitDelete_ = nullptr;
    QCheckBox* append_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* counter_ = nullptr;
};

}  // namespace qm
