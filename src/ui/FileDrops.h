#pragma once
// Files dropped from a file manager: their paths in the file system's own
// bytes, and a captioned area that takes them.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <vector>

namespace qm {

inline std::vector<std::filesystem::path> droppedPaths(const QMimeData* data) {
    std::vector<std::filesystem::path> paths;
    if (!data) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

// A framed label that files can be dropped on.
class FileDropArea : public QLabel {
public:
    FileDropArea(const QString& caption, std::function<void(const std::vector<std::filesystem::path>&)> dropped,
                 QWidget* parent = nullptr)
        : QLabel(caption, parent), dropped_(std::move(dropped)) {
        setAccessibleName(caption);
        setObjectName(caption);
        setAcceptDrops(true);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(140, 90);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const auto paths = droppedPaths(event->mimeData());
        if (paths.empty()) return;
        event->acceptProposedAction();
        dropped_(paths);
    }

private:
    std::function<void(const std::vector<std::filesystem::path>&)> dropped_;
};

}  // namespace qm
