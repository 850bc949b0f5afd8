#pragma once
// The main window's list "最近打开的文件": the recent files, newest first,
// each shown as its shortened folder and its name. Clicking an item opens
// that file and adds it to the recent files again.

#include <QListWidget>
#include <filesystem>
#include <functional>

namespace qm {

class RecentFilesList : public QListWidget {
    Q_OBJECT
public:
    // `openFile` opens a file as the document.
    explicit RecentFilesList(std::function<void(const std::filesystem::path&)> openFile, QWidget* parent = nullptr);

    // Cleared and filled from openlog.ini (keys 22 down to 1).
    void refresh();

private:
    void open(QListWidgetItem* item);

    std::function<void(const std::filesystem::path&)> openFile_;
};

}  // namespace qm
