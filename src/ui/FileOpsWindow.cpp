/*
 * Shows a tool window with an "操作" page listing files to rename or create and a "媒体信息" page of
 * per-file info columns, both drawn from a fileops::FileOpsModel. Dropped paths are scanned on a
 * QtConcurrent task, and the result is applied to the model on the window's thread before both
 * lists are redrawn. Each action first calls readOptions to copy the check boxes and the path
 * field into the model, then exchanges text with the editor through EditorAccess. Each scan owns a
 * shared cancel flag, so a newer drop, closing or destruction can stop it, and a replaced scan's
 * result is ignored.
 */
#include "ui/FileOpsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "settings/SettingsStore.h"
#include "ui/ToolWindowPlacement.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using fileops::FileOpsModel;
using fileops::ListMode;
using toolui::named;
using toolui::q;
using toolui::u8;

namespace {

// Column indexes of the file list, in kFileHeaders order; layOutForMode hides ColFolder,
// ColNewName and ColNewType in New mode.
enum FileColumn { ColName, ColType, ColSize, ColFolder, ColNewName, ColNewType };

const char* const kFileHeaders[] = {"名称", "类型", "大小", "所在文件夹", "新名称", "新类型"};
const char* const kInfoHeaders[] = {"名称",   "类型", "大小", "修改时间", "文件说明", "版本标识", "",    "标题",
                                    "艺术家", "专辑", "年份", "流派",     "音轨",     "注释",     "作曲"};

// The captions of the check boxes 选择框1 … 选择框9 (the numbers are the
// boxes' names, kept as object names).
const char* const kBoxCaptions[] = {nullptr,    "文件夹统计总大小", "完整路径",   "不带扩展名", "附带大小",
                                    "新建模式", "保留原类型",       "加宽标签列", "加宽版本列", "插入"};

// Theme icons fall back to the style's standard icon when the theme has none; RowIcon::None gives
// an empty icon, so the row shows none.
QIcon iconFor(const QStyle& style, fileops::RowIcon icon) {
    switch (icon) {
        case fileops::RowIcon::Text:
            return QIcon::fromTheme("text-x-generic", style.standardIcon(QStyle::SP_FileIcon));
        case fileops::RowIcon::Folder:
            return style.standardIcon(QStyle::SP_DirIcon);
        case fileops::RowIcon::NoType:
            return QIcon::fromTheme("unknown", style.standardIcon(QStyle::SP_MessageBoxQuestion));
        case fileops::RowIcon::Video:
            return QIcon::fromTheme("video-x-generic", style.standardIcon(QStyle::SP_MediaPlay));
        case fileops::RowIcon::Shortcut:
            return style.standardIcon(QStyle::SP_FileLinkIcon);
        case fileops::RowIcon::None:
            break;
    }
    return {};
}

}  // namespace

// A Qt::Tool window at 220/255 opacity, about 0.86.
FileOpsWindow::FileOpsWindow(EditorAccess& editor, const SettingsStore& settings, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), settings_(settings), prompt_(prompt) {
    setWindowTitle(QStringLiteral("文件操作窗口"));
    setAccessibleName(windowTitle());
    setWindowOpacity(220.0 / 255.0);
    setAcceptDrops(true);
    resize(760, 460);

    pages_ = named(new QTabWidget(this), QStringLiteral("页面"));
    // Box i gets caption kBoxCaptions[i]; slot 0 of that table is unused, so box numbers and
    // indexes agree.
    for (int i = 1; i <= 9; ++i) {
        const QString caption = QString::fromUtf8(kBoxCaptions[i]);
        boxes_[i] = new QCheckBox(caption, this);
        boxes_[i]->setAccessibleName(caption);
        boxes_[i]->setObjectName(QStringLiteral("选择框%1").arg(i));
    }

    // ---- page "操作"
    auto* operations = new QWidget(pages_);
    fileList_ = new QTreeWidget(operations);
    fileList_->setObjectName(QStringLiteral("超级列表框2"));
    fileList_->setAccessibleName(QStringLiteral("文件列表"));
    fileList_->setRootIsDecorated(false);
    fileList_->setColumnCount(6);
    QStringList fileHeaders;
    for (const char* header : kFileHeaders) fileHeaders << QString::fromUtf8(header);
    fileList_->setHeaderLabels(fileHeaders);
    fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built on each request and shown with exec, which returns after it closes, so the
    // stack menu is destroyed afterwards.
    connect(fileList_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(QStringLiteral("文件操作菜单"), this);
        menu.addAction(QStringLiteral("全设为文件夹"), this, [this] { setAllFolders(); });
        menu.exec(fileList_->viewport()->mapToGlobal(at));
    });
    connect(fileList_, &QTreeWidget::itemClicked, this, [this] { refreshIcons(); });
    // A null item arrives when the list is cleared and is ignored; otherwise the model selects the
    // row and the field shows the model's path for it.
    connect(fileList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        model_.selectRow(fileList_->indexOfTopLevelItem(item));
        pathField_->setText(q(model_.pathField()));
    });

    exportButton_ = named(new QPushButton(QStringLiteral("<< 导出文本"), operations), QStringLiteral("<< 导出文本"));
    exportButton_->setToolTip(QStringLiteral("左键覆盖全部文本，右键插入到编辑框当前位置"));
    exportButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Left click replaces the editor's whole text; a right click arrives as a context menu request
    // and replaces only the selection.
    connect(exportButton_, &QPushButton::clicked, this, [this] { exportText(false); });
    connect(exportButton_, &QPushButton::customContextMenuRequested, this, [this] { exportText(true); });
    receiveButton_ = named(new QPushButton(QStringLiteral("接收文本>>"), operations), QStringLiteral("接收文本>>"));
    connect(receiveButton_, &QPushButton::clicked, this, [this] { receiveText(); });
    carryOutButton_ =
        named(new QPushButton(QStringLiteral("重命名\\新建"), operations), QStringLiteral("重命名\\新建"));
    connect(carryOutButton_, &QPushButton::clicked, this, [this] { carryOut(); });

    pathField_ = new QLineEdit(q(model_.pathField()), operations);
    pathField_->setObjectName(QStringLiteral("编辑框_路径"));
    pathField_->setAccessibleName(QStringLiteral("路径"));
    // Typed text goes to the model at once; readOptions re-reads the field before each action as
    // well.
    connect(pathField_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setPathField(u8(text)); });
    pathButton_ = named(new QToolButton(operations), QStringLiteral("修改路径"));
    pathButton_->setText(QStringLiteral("..."));
    pathButton_->setToolTip(QStringLiteral("修改路径"));
    connect(pathButton_, &QToolButton::clicked, this, [this] { editPathField(); });

    resultPanel_ = new QFrame(operations);
    resultPanel_->setFrameShape(QFrame::StyledPanel);
    resultPanel_->setAccessibleName(QStringLiteral("操作结果"));
    resultMode_ = new QLabel(resultPanel_);
    resultSucceeded_ = new QLabel(QStringLiteral("0"), resultPanel_);
    resultFailed_ = new QLabel(QStringLiteral("0"), resultPanel_);
    auto* results = new QHBoxLayout(resultPanel_);
    results->addWidget(new QLabel(QStringLiteral("操作模式："), resultPanel_));
    results->addWidget(resultMode_);
    results->addWidget(new QLabel(QStringLiteral("成功："), resultPanel_));
    results->addWidget(resultSucceeded_);
    results->addWidget(new QLabel(QStringLiteral("错误："), resultPanel_));
    results->addWidget(resultFailed_);
    // Hidden until a carry-out for which the model says results are shown.
    resultPanel_->hide();

    progress_ = new QProgressBar(operations);
    progress_->setAccessibleName(QStringLiteral("正在读取文件"));
    // A 0..0 range is Qt's busy indicator, as a scan reports no progress.
    progress_->setRange(0, 0);
    progress_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton_);
    buttons->addWidget(receiveButton_);
    buttons->addWidget(carryOutButton_);
    buttons->addStretch();
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathField_, 1);
    pathRow->addWidget(pathButton_);
    auto* options = new QGridLayout;
    // Boxes 1 to 6 in two rows of three: box i at row (i−1)/3, column (i−1)%3, so box 5 sits at
    // row 1, column 1.
    for (int i : {1, 2, 3, 4, 5, 6}) options->addWidget(boxes_[i], (i - 1) / 3, (i - 1) % 3);
    auto* operationsLayout = new QVBoxLayout(operations);
    operationsLayout->addLayout(buttons);
    operationsLayout->addLayout(options);
    operationsLayout->addLayout(pathRow);
    operationsLayout->addWidget(fileList_, 1);
    operationsLayout->addWidget(progress_);
    operationsLayout->addWidget(resultPanel_);
    pages_->addTab(operations, QStringLiteral("操作"));

    // ---- page "媒体信息"
    auto* media = new QWidget(pages_);
    infoList_ = new QTreeWidget(media);
    infoList_->setObjectName(QStringLiteral("超级列表框1"));
    infoList_->setAccessibleName(QStringLiteral("媒体信息列表"));
    infoList_->setRootIsDecorated(false);
    infoList_->setColumnCount(fileops::kInfoColumns);
    QStringList infoHeaders;
    for (const char* header : kInfoHeaders) infoHeaders << QString::fromUtf8(header);
    infoList_->setHeaderLabels(infoHeaders);
    // Clicking a header exports that column, and the sort indicator stays hidden because clicks do
    // not sort.
    infoList_->header()->setSectionsClickable(true);
    infoList_->header()->setSortIndicatorShown(false);
    connect(infoList_->header(), &QHeaderView::sectionClicked, this, [this](int column) { exportColumn(column); });
    auto* hint = new QLabel(QStringLiteral("单击列表顶部 以导出那一列"), media);
    auto* mediaOptions = new QHBoxLayout;
    mediaOptions->addWidget(hint);
    mediaOptions->addStretch();
    // Boxes 9, 7 and 8 sit on the media page; the other six are on the operations page.
    for (int i : {9, 7, 8}) mediaOptions->addWidget(boxes_[i]);
    auto* mediaLayout = new QVBoxLayout(media);
    mediaLayout->addLayout(mediaOptions);
    mediaLayout->addWidget(infoList_, 1);
    pages_->addTab(media, QStringLiteral("媒体信息"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);

    // Checking box 6 also checks box 3; unchecking it leaves box 3 as it is.
    connect(boxes_[6], &QCheckBox::toggled, this, [this](bool on) {
        if (on) boxes_[3]->setChecked(true);
    });
    connect(boxes_[7], &QCheckBox::toggled, this, [this] { widenColumns(); });
    connect(boxes_[8], &QCheckBox::toggled, this, [this] { widenColumns(); });
    layOutForMode();
    widenColumns();
    // Columns are laid out for the model's starting mode before the window is placed inside the
    // screen.
    placeInsideScreen(*this);
}

FileOpsWindow::~FileOpsWindow() {
    // Tells a running scan to stop. The scan holds its own shared_ptr to the flag, so the flag
    // outlives the window, and the watcher is a child, so its finished handler is destroyed with
    // the window.
    if (cancel_) cancel_->store(true);
}

// Boxes 7 and 8 are not read here; they only set column widths through widenColumns.
void FileOpsWindow::readOptions() {
    fileops::FileOpsOptions& o = model_.options();
    o.folderTotals = boxes_[1]->isChecked();
    o.fullPaths = boxes_[2]->isChecked();
    o.noType = boxes_[3]->isChecked();
    o.withSize = boxes_[4]->isChecked();
    o.newMode = boxes_[5]->isChecked();
    o.keepTypes = boxes_[6]->isChecked();
    o.insertColumn = boxes_[9]->isChecked();
    model_.setPathField(u8(pathField_->text()));
}

void FileOpsWindow::dropFiles(const std::vector<std::filesystem::path>& paths) {
    // A scan in progress is told to stop before a new one replaces it.
    if (scanning_ && cancel_) cancel_->store(true);
    // Options are read before the scan so folderTotals reflects box 1 as it is now.
    readOptions();
    // Each scan has its own flag: a scan still running when the window
    // goes away sees it set and stops early.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    scanning_ = true;
    progress_->show();
    fileList_->setEnabled(false);
    auto* watcher = new QFutureWatcher<fileops::DropScan>(this);
    // The watcher is freed later in every case. A newer drop installs a different flag, so an
    // older result fails the comparison and is dropped. Otherwise the list is re-enabled, the
    // result applied, then the path field, the layout and both lists are refreshed before
    // dropFinished is emitted.
    connect(watcher, &QFutureWatcher<fileops::DropScan>::finished, this, [this, watcher, cancel] {
        watcher->deleteLater();
        if (cancel != cancel_) return;  // a newer drop replaced this one
        scanning_ = false;
        progress_->hide();
        fileList_->setEnabled(true);
        model_.applyDrop(watcher->result());
        pathField_->setText(q(model_.pathField()));
        layOutForMode();
        refreshFileList();
        refreshInfoList();
        emit dropFinished();
    });
    const bool totals = model_.options().folderTotals;
    // Paths, totals and the flag are copied into the task, which reads no window state.
    watcher->setFuture(
        QtConcurrent::run([paths, totals, cancel] { return FileOpsModel::scan(paths, totals, cancel.get()); }));
}

void FileOpsWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FileOpsWindow::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
    // The drop is accepted even with no local files; a scan starts only when there are some.
    event->acceptProposedAction();
    if (!paths.empty()) dropFiles(paths);
}

void FileOpsWindow::closeEvent(QCloseEvent* event) {
    // Closing stops a running scan through its flag.
    if (cancel_) cancel_->store(true);
    QWidget::closeEvent(event);
}

void FileOpsWindow::exportText(bool replaceSelection) {
    readOptions();
    // The line break is taken from the editor's current text, so exported lines match it.
    const std::string text = model_.exportText(fileops::lineBreakOf(editor_.wholeTextUtf8()));
    if (replaceSelection)
        editor_.replaceSelectionUtf8(text);
    else
        editor_.setTextUtf8(text);
}

void FileOpsWindow::receiveText() {
    readOptions();
    // The model reads the editor's whole text and the PluginExchange setting; the layout is redone
    // because receiving may change the list mode.
    model_.receive(std::string(editor_.wholeTextUtf8()), settings_.flag(SettingKey::PluginExchange));
    layOutForMode();
    refreshFileList();
}

void FileOpsWindow::carryOut() {
    readOptions();
    const fileops::CarryOutCounts counts = model_.carryOut();
    // The path field is refreshed because a carry-out may change it; the panel then shows the mode
    // as new or rename and the success and failure counts.
    pathField_->setText(q(model_.pathField()));
    resultMode_->setText(counts.mode == ListMode::New ? QStringLiteral("新建") : QStringLiteral("重命名"));
    resultSucceeded_->setText(QString::number(counts.succeeded));
    resultFailed_->setText(QString::number(counts.failed));
    resultPanel_->setVisible(model_.resultShown());
}

void FileOpsWindow::setAllFolders() {
    model_.setAllFolders();
    refreshFileList();
}

void FileOpsWindow::exportColumn(int column) {
    readOptions();
    const std::string_view whole = editor_.wholeTextUtf8();
    const std::string_view lineBreak = fileops::lineBreakOf(whole);
    // With insertColumn (box 9) set, mergeColumn combines the column with the whole editor text,
    // which is then replaced; otherwise the column text replaces the selection.
    const std::string text = model_.columnText(column, lineBreak);
    if (model_.options().insertColumn)
        editor_.setTextUtf8(FileOpsModel::mergeColumn(whole, text, lineBreak));
    else
        editor_.replaceSelectionUtf8(text);
}

void FileOpsWindow::editPathField() {
    const std::optional<std::string> answer = prompt_.input("输入", "输入", u8(pathField_->text()));
    // A cancelled or empty answer leaves the path unchanged.
    if (!answer || answer->empty()) return;
    pathField_->setText(q(*answer));
    model_.setPathField(u8(pathField_->text()));
}

void FileOpsWindow::layOutForMode() {
    // In New mode the folder, new name and new type columns are hidden and the name column widens
    // from 160 to 260 pixels.
    const bool newMode = model_.listMode() == ListMode::New;
    fileList_->setColumnHidden(ColFolder, newMode);
    fileList_->setColumnHidden(ColNewName, newMode);
    fileList_->setColumnHidden(ColNewType, newMode);
    fileList_->setColumnWidth(ColName, newMode ? 260 : 160);
    fileList_->setColumnWidth(ColType, 60);
    fileList_->setColumnWidth(ColSize, 80);
    fileList_->setColumnWidth(ColFolder, 200);
    fileList_->setColumnWidth(ColNewName, 140);
    pathField_->setVisible(model_.pathFieldShown());
    pathButton_->setVisible(model_.pathFieldShown());
}

void FileOpsWindow::widenColumns() {
    // Box 7 widens the tag columns InfoTitle through InfoComposer from 70 to 180 pixels; box 8
    // widens InfoDescription from 80 to 260 and InfoIdentity from 80 to 320; InfoSpare stays at
    // 10.
    const bool tags = boxes_[7]->isChecked();
    const bool version = boxes_[8]->isChecked();
    for (int column = fileops::InfoTitle; column <= fileops::InfoComposer; ++column)
        infoList_->setColumnWidth(column, tags ? 180 : 70);
    infoList_->setColumnWidth(fileops::InfoDescription, version ? 260 : 80);
    infoList_->setColumnWidth(fileops::InfoIdentity, version ? 320 : 80);
    infoList_->setColumnWidth(fileops::InfoSpare, 10);
}

void FileOpsWindow::refreshFileList() {
    fileList_->clear();
    // Items are built off the tree and added in one call; icons come after, since each needs its
    // item to be in the tree.
    QList<QTreeWidgetItem*> items;
    for (const fileops::FileOpsRow& row : model_.rows()) {
        auto* item = new QTreeWidgetItem;
        item->setText(ColName, q(row.shownName()));
        item->setText(ColType, q(row.type));
        item->setText(ColSize, q(row.size));
        item->setText(ColFolder, q(row.folder));
        item->setText(ColNewName, q(row.newName));
        item->setText(ColNewType, q(row.newType));
        items << item;
    }
    fileList_->addTopLevelItems(items);
    refreshIcons();
}

void FileOpsWindow::refreshIcons() {
    // The loop is bounded by both counts, so neither the tree nor the model rows are indexed past
    // their end.
    for (int i = 0; i < fileList_->topLevelItemCount() && i < static_cast<int>(model_.rows().size()); ++i)
        fileList_->topLevelItem(i)->setIcon(
            ColName, iconFor(*style(), fileops::rowIcon(model_.rows()[static_cast<std::size_t>(i)].type)));
}

void FileOpsWindow::refreshInfoList() {
    infoList_->clear();
    QList<QTreeWidgetItem*> items;
    // Each model row fills kInfoColumns cells by position, in kInfoHeaders order.
    for (const fileops::FileInfoRow& row : model_.infoRows()) {
        auto* item = new QTreeWidgetItem;
        for (int column = 0; column < fileops::kInfoColumns; ++column)
            item->setText(column, q(row[static_cast<std::size_t>(column)]));
        items << item;
    }
    infoList_->addTopLevelItems(items);
}

}  // namespace qm
