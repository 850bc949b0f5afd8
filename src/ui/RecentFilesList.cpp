/*
 * Fills the list from RecentFiles through recentListItems. Each item stores the list key and the
 * stored ANSI path under item roles. A click reads the path back from the item, hands it to
 * openFile_ as a filesystem path, and then adds it to RecentFiles again.
 */
#include "ui/RecentFilesList.h"

#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "recent/PathList.h"
#include "recent/RecentFilesListModel.h"
#include "settings/PathText.h"

namespace qm {
namespace {

// Each item keeps the list key and the path as the list holds it.
constexpr int kKeyRole = Qt::UserRole;
// The path is kept as the list's own ANSI bytes in a QByteArray, so add later receives exactly the
// text it stored.
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

RecentFilesList::RecentFilesList(std::function<void(const std::filesystem::path&)> openFile, QWidget* parent)
    : QListWidget(parent), openFile_(std::move(openFile)) {
    setObjectName(QString::fromUtf8("最近打开的文件"));
    connect(this, &QListWidget::itemClicked, this, &RecentFilesList::open);
    refresh();
}

void RecentFilesList::refresh() {
    clear();
    for (const RecentListItem& entry : recentListItems(RecentFiles())) {
        auto* item = new QListWidgetItem(fromAnsi(entry.label), this);
        // The tooltip shows the full path decoded from ANSI; the label is the shortened form built
        // by recentListItems.
        item->setToolTip(QString::fromStdString(pathFromAnsiText(entry.path).string()));
        item->setData(kKeyRole, entry.key);
        item->setData(kPathRole, QByteArray::fromStdString(entry.path));
    }
}

void RecentFilesList::open(QListWidgetItem* item) {
    if (!item) return;
    const std::string path = item->data(kPathRole).toByteArray().toStdString();
    // With no openFile_ callback nothing opens, but the path is still added to the recent list.
    if (openFile_) openFile_(pathFromAnsiText(path));
    RecentFiles().add(path);
}

}  // namespace qm
