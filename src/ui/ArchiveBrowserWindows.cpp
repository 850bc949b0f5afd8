/*
 * Provides the secondary windows of the archive browser: colour-mark icons and their picker, the
 * properties form, favourites, tag relations, external library paths, backup with a worker thread,
 * a debug window and a quick body editor. Each window works directly on the TextArchive it is
 * handed and reports errors through UserPrompt, with message strings turned into code-page bytes
 * by A. Text moves between QString and the archive's code-page bytes through fromAnsi and toAnsi,
 * and bodies typed into a box are encoded by bodyBytes. Most windows delete themselves on close
 * and emit saved, finished or archiveChanged so the browser can refresh its lists.
 */
#include "ui/ArchiveBrowserWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

#include "archive/ArchiveBackup.h"
#include "archive/TextArchive.h"
#include "base/FileDialogPort.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "settings/IniFile.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

namespace fs = std::filesystem;

using toolui::button;
using toolui::named;

namespace {

// A body typed into a box: ANSI while GBK holds it, as the archive's bodies
// have always been; otherwise UTF-8 with its mark rather than losing characters.
std::string bodyBytes(const std::string& utf8) {
    // Strict encoding into code page 936 marks the result lossy as soon as one character has no
    // mapping there, instead of substituting it.
    const EncodedText ansi = TextCodec::encode(utf8, TextEncoding::Ansi, 936, EncodingStrategy::Strict);
    // A body of plain Chinese and ASCII comes back as code-page bytes with no mark. If even one
    // character is missing from the code page, the whole body is stored as UTF-8 behind its
    // byte-order mark, so nothing is lost.
    return ansi.lossless() ? ansi.bytes : std::string(byteOrderMark(TextEncoding::Utf8)) + utf8;
}

// Message texts for UserPrompt are passed as code-page bytes, so every literal shown there goes
// through this helper.
const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}
// A dialog's button row at the right: the confirming button, then "取消",
// which rejects.
struct ConfirmRow {
    QHBoxLayout* layout;
    QPushButton* confirm;
};
// Only the cancel button is wired here. The caller connects confirm to its own slot, so that slot
// can refuse and keep the dialog open, as ArchivePropertiesWindow::confirm does on an empty name.
ConfirmRow confirmRow(QDialog* dialog, const QString& caption) {
    auto* row = new QHBoxLayout;
    auto* confirm = button(caption, dialog);
    auto* cancel = button(QStringLiteral("取消"), dialog);
    row->addStretch();
    row->addWidget(confirm);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {row, confirm};
}
// A path field with its "..." button; the button's name says which field.
QLineEdit* pathRow(QGridLayout& grid, int row, const QString& caption, QWidget* parent,
                   std::function<void(QLineEdit*)> browse) {
    auto* label = new QLabel(caption, parent);
    // The field and its button get accessible names from the caption. The button's name adds "
    // ..." so the two can be told apart.
    auto* field = named(new QLineEdit(parent), caption);
    // The buddy lets the label's mnemonic and accessibility lookups lead to the field.
    label->setBuddy(field);
    auto* more = named(new QToolButton(parent), caption + QStringLiteral(" ..."));
    more->setText(QStringLiteral("..."));
    more->setToolTip(caption);
    // The browse callback is moved into the lambda and receives the field, so each chooser can
    // write the picked path straight into its own row.
    QObject::connect(more, &QToolButton::clicked, parent, [field, browse = std::move(browse)] { browse(field); });
    grid.addWidget(label, row, 0);
    grid.addWidget(field, row, 1);
    grid.addWidget(more, row, 2);
    return field;
}
fs::path pathOf(const QLineEdit* field) {
    // The field's text is converted through toStdString, which gives UTF-8 bytes, and is not
    // checked. An empty field yields an empty path, which is why callers check for an empty field
    // first.
    return fs::path(field->text().toStdString());
}

}  // namespace

QIcon colourMarkIcon(int n) {
    // Index 0 stands for no mark and is fully transparent. There are kArchiveColourMarks entries,
    // so a mark number is also an index into this table and into the icon cache.
    static const QColor colours[kArchiveColourMarks] = {
        QColor(0, 0, 0, 0),       QColor(0xd9, 0x3b, 0x3b), QColor(0xe8, 0x8a, 0x1f), QColor(0xe6, 0xc8, 0x1e),
        QColor(0x4c, 0xa6, 0x3a), QColor(0x2b, 0x9c, 0xb0), QColor(0x35, 0x6c, 0xd4), QColor(0x8a, 0x4f, 0xc9),
        QColor(0x9a, 0x9a, 0x9a), QColor(0x5c, 0x3a, 0x1e)};
    // Icons are made lazily, on first use of each mark, and reused after that.
    static QIcon icons[kArchiveColourMarks];
    // A mark out of range, such as -1 or kArchiveColourMarks, is shown as mark 0, the empty icon.
    if (n < 0 || n >= kArchiveColourMarks) n = 0;
    if (icons[n].isNull()) {
        QPixmap pixmap(14, 14);
        pixmap.fill(Qt::transparent);
        // Mark 0 keeps the blank transparent 14×14 pixmap. Every other mark gets a 10×10 circle
        // inset by 2 pixels, outlined in its own colour made darker by a factor of 130.
        if (n > 0) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(colours[n]);
            painter.setPen(colours[n].darker(130));
            painter.drawEllipse(2, 2, 10, 10);
        }
        icons[n] = QIcon(pixmap);
    }
    return icons[n];
}

// ---------------------------------------------------------------- 小图标选择

ArchiveIconPicker::ArchiveIconPicker(int current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("小图标选择"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    grid_ = named(new QListWidget(this), QStringLiteral("小图标"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setIconSize(QSize(14, 14));
    grid_->setGridSize(QSize(40, 40));
    // Each item's text is its mark number, so the row of an item equals the mark it stands for,
    // and chosen() can return the row directly.
    for (int n = 0; n < kArchiveColourMarks; ++n) new QListWidgetItem(colourMarkIcon(n), QString::number(n), grid_);
    // A stored mark out of range still selects a valid item, the first or the last.
    grid_->setCurrentRow(std::clamp(current, 0, kArchiveColourMarks - 1));
    layout->addWidget(grid_);
    const ConfirmRow buttons = confirmRow(this, QStringLiteral("确定"));
    auto* ok = buttons.confirm;
    layout->addLayout(buttons.layout);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // A double click accepts just as the confirm button does. The selection has already moved to
    // the clicked item, so chosen() returns that mark.
    connect(grid_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int ArchiveIconPicker::chosen() const {
    // Returns -1 when no item is current; pickIcon checks for this.
    return grid_->currentRow();
}

// ---------------------------------------------------------------- 属性

ArchivePropertiesWindow::ArchivePropertiesWindow(TextArchive& archive, UserPrompt& prompt, ArchiveEntryForm form,
                                                 QWidget* parent)
    : QDialog(parent), archive_(archive), prompt_(prompt), form_(std::move(form)) {
    // Shown without exec, so the window frees itself once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(fromAnsi(form_.caption()));
    setAccessibleName(QStringLiteral("属性"));
    auto* layout = new QFormLayout(this);
    name_ = named(new QLineEdit(fromAnsi(form_.name), this), QStringLiteral("名称:"));
    layout->addRow(QStringLiteral("名称:"), name_);
    tags_ = named(new QLineEdit(fromAnsi(form_.tags), this), QStringLiteral("标签:"));
    auto* tagRow = new QHBoxLayout;
    tagRow->addWidget(tags_, 1);
    auto* separator =
        named(new QLabel(QStringLiteral("<a href=\"|\">分割符：|</a>"), this), QStringLiteral("分割符：|"));
    // Clicking the link inserts one separator at the cursor of the tags field. The link target
    // itself is never used.
    connect(separator, &QLabel::linkActivated, this, [this] { tags_->insert(QStringLiteral("|")); });
    tagRow->addWidget(separator);
    layout->addRow(QStringLiteral("标签:"), tagRow);
    stars_ = named(new QComboBox(this), QStringLiteral("星级:"));
    for (int s = 0; s <= 9; ++s) stars_->addItem(QString::number(s));
    // The combo box is not editable. A stored star text that matches none of 0 to 9 therefore
    // leaves the first item, 0, selected.
    stars_->setCurrentText(fromAnsi(form_.stars));
    layout->addRow(QStringLiteral("星级:"), stars_);
    colour_ = named(new QComboBox(this), QStringLiteral("图标:"));
    for (int n = 0; n < kArchiveColourMarks; ++n) colour_->addItem(QString::number(n));
    // The combo box holds one item for each mark, so its index is the mark number; a stored mark
    // out of range is clamped to the first or last.
    colour_->setCurrentIndex(std::clamp(form_.colour, 0, kArchiveColourMarks - 1));
    mark_ = named(new QToolButton(this), QStringLiteral("小图标选择"));
    mark_->setToolTip(QStringLiteral("小图标选择"));
    auto* markRow = new QHBoxLayout;
    markRow->addWidget(colour_, 1);
    markRow->addWidget(mark_);
    layout->addRow(QStringLiteral("图标:"), markRow);
    // The button's icon follows the combo box, whether it is changed by hand or by pickIcon.
    connect(colour_, &QComboBox::currentIndexChanged, this, [this] { showMark(); });
    connect(mark_, &QToolButton::clicked, this, &ArchivePropertiesWindow::pickIcon);
    // Called once here because setting the index before the connection above fired no update.
    showMark();
    time_ = named(new QLineEdit(fromAnsi(form_.time), this), QStringLiteral("时间:"));
    layout->addRow(QStringLiteral("时间:"), time_);
    // Size and word count are shown read-only. confirm copies nothing back from them, so the
    // form's own values stay as they were.
    auto* size = named(new QLineEdit(fromAnsi(form_.sizeText), this), QStringLiteral("大小:"));
    size->setReadOnly(true);
    layout->addRow(QStringLiteral("大小:"), size);
    auto* length = named(new QLineEdit(fromAnsi(form_.lengthText), this), QStringLiteral("字数:"));
    length->setReadOnly(true);
    layout->addRow(QStringLiteral("字数:"), length);
    const ConfirmRow buttons = confirmRow(this, QStringLiteral("确定"));
    auto* ok = buttons.confirm;
    layout->addRow(buttons.layout);
    connect(ok, &QPushButton::clicked, this, &ArchivePropertiesWindow::confirm);
}

void ArchivePropertiesWindow::showMark() {
    mark_->setIcon(colourMarkIcon(colour_->currentIndex()));
}

void ArchivePropertiesWindow::pickIcon() {
    // Opened modally on the stack, starting at the current mark. A cancelled picker leaves the
    // combo box unchanged.
    ArchiveIconPicker picker(colour_->currentIndex(), this);
    if (picker.exec() == QDialog::Accepted && picker.chosen() >= 0) colour_->setCurrentIndex(picker.chosen());
}

void ArchivePropertiesWindow::confirm() {
    // Every editable field is copied back into the form before apply, so the form always validates
    // and writes what is on screen.
    form_.name = toAnsi(name_->text());
    form_.tags = toAnsi(tags_->text());
    form_.stars = toAnsi(stars_->currentText());
    form_.colour = colour_->currentIndex();
    form_.time = toAnsi(time_->text());
    // On EmptyName or Failed the dialog stays open with its input kept, so the user can correct
    // it. Only Saved emits saved and closes.
    switch (form_.apply(archive_)) {
        case ArchiveEntryForm::Outcome::EmptyName:
            prompt_.message(A("名称不能为空"), A("错误"), MessageIcon::Critical);
            return;
        case ArchiveEntryForm::Outcome::Failed:
            prompt_.message(A("未更改!错误！"), A("错误"), MessageIcon::Critical);
            return;
        case ArchiveEntryForm::Outcome::Saved:
            emit saved();
            accept();
            return;
    }
}

// ---------------------------------------------------------------- + 加入收藏夹

AddToFavouritesWindow::AddToFavouritesWindow(TextArchive& archive, UserPrompt& prompt, std::vector<int> ids,
                                             QWidget* parent)
    : QDialog(parent), archive_(archive), prompt_(prompt), ids_(std::move(ids)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("+ 加入收藏夹"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    tree_ = named(new QTreeWidget(this), QStringLiteral("收藏夹"));
    tree_->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree_, {QStringLiteral("收藏夹")});
    // Favourites are reloaded from the archive before listing, so the choices reflect the stored
    // folders and not an older copy.
    archive_.loadFavourites();
    for (const FavouriteFolder& folder : archive_.favourites())
        if (!folder.name.empty()) new QTreeWidgetItem(root, {fromAnsi(folder.name)});
    root->setExpanded(true);
    layout->addWidget(tree_);
    const ConfirmRow buttons = confirmRow(this, QStringLiteral("加入"));
    auto* add = buttons.confirm;
    layout->addLayout(buttons.layout);
    connect(add, &QPushButton::clicked, this, &AddToFavouritesWindow::add);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &AddToFavouritesWindow::add);
}

void AddToFavouritesWindow::add() {
    QTreeWidgetItem* item = tree_->currentItem();
    // The root item "收藏夹" has no parent. Choosing it, or nothing, is refused, so members are only
    // ever added to a real folder.
    if (!item || !item->parent()) {
        prompt_.message(A("未选择收藏夹"), A("错误"), MessageIcon::Critical);
        return;
    }
    // The folder is matched by its name, converted from the item's text back to code-page bytes.
    // The ids given at construction are added as they are.
    archive_.addMembers(toAnsi(item->text(0)), ids_);
    accept();
}

// ---------------------------------------------------------------- 标签从属设置

TagRelationsWindow::TagRelationsWindow(TextArchive& archive, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), archive_(archive), prompt_(prompt) {
    setWindowTitle(QStringLiteral("标签从属设置"));
    setAccessibleName(windowTitle());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    text_ = named(new QPlainTextEdit(this), QStringLiteral("标签关系"));
    std::string stored = archive_.readTagRelations();
    // The stored text is shown with LF line breaks. save turns them back into CR LF, so a round
    // trip keeps the file's line breaks.
    text_->setPlainText(fromAnsi(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(text_, 1);
    auto* explanation = new QLabel(
        QStringLiteral("例如：亚洲标签下要包含中国、日本等子标签。（这样能快速找到含不同但相关的标签的项目）\r\n输入:"
                       "亚洲:中国|日本|韩国|越南"),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    const ConfirmRow buttons = confirmRow(this, QStringLiteral("保存"));
    auto* save = buttons.confirm;
    layout->addLayout(buttons.layout);
    connect(save, &QPushButton::clicked, this, &TagRelationsWindow::save);
}

void TagRelationsWindow::save() {
    // Lines of tp.rl are separated by CR LF.
    const QString text = text_->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // On a failed write, the message names the archive folder followed by tp.rl, and the dialog
    // stays open with the edited text.
    if (!archive_.writeTagRelations(toAnsi(text))) {
        prompt_.message(A("在写入") + utf8ToAnsi(archive_.folder().string()) + A("\\tp.rl  时出错！"),
                        A("写入文件错误"), MessageIcon::Critical);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- 库管理

LibraryManagerWindow::LibraryManagerWindow(const IniFile& habits, const fs::path& defaultFolder, FileDialogPort& files,
                                           QWidget* parent)
    : QDialog(parent), habits_(habits), form_(LibraryManagerForm::load(habits, defaultFolder)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("库管理"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The default library is only shown here. confirm writes back the external paths and nothing
    // else.
    auto* defaultField = named(new QLineEdit(fromAnsi(form_.defaultLibrary), this), QStringLiteral("默认库:"));
    defaultField->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("默认库:"), this), 0, 0);
    grid->addWidget(defaultField, 0, 1);
    for (int i = 0; i < LibraryManagerForm::kFields; ++i) {
        // Rows start at 1 because row 0 holds the default library.
        fields_[i] = pathRow(*grid, i + 1, QStringLiteral("外部库%1:").arg(i + 1), this, [&files](QLineEdit* field) {
            const std::optional<fs::path> chosen = files.chooseFolder(A("选中一个Zerva库文件夹的路径"));
            // A cancelled or empty choice leaves the field's text as it was.
            if (chosen && !chosen->empty()) field->setText(QString::fromStdString(chosen->string()));
        });
        // The field is filled after pathRow has built it. Its text is what confirm saves, whether
        // typed in or chosen.
        fields_[i]->setText(fromAnsi(form_.external[static_cast<size_t>(i)]));
    }
    layout->addLayout(grid);
    const ConfirmRow buttons = confirmRow(this, QStringLiteral("确定"));
    auto* ok = buttons.confirm;
    layout->addLayout(buttons.layout);
    connect(ok, &QPushButton::clicked, this, &LibraryManagerWindow::confirm);
}

void LibraryManagerWindow::confirm() {
    for (int i = 0; i < LibraryManagerForm::kFields; ++i)
        form_.external[static_cast<size_t>(i)] = toAnsi(fields_[i]->text());
    // Changed fields are written to the habits file only on confirm. Closing any other way
    // discards them.
    form_.save(habits_);
    accept();
}

// ---------------------------------------------------------------- 备份 Zerva数据库

ArchiveBackupWindow::ArchiveBackupWindow(TextArchive& archive, const fs::path& programFolder, UserPrompt& prompt,
                                         FileDialogPort& files, QWidget* parent)
    : QWidget(parent, Qt::Window), archive_(archive), programFolder_(programFolder), prompt_(prompt) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("备份 Zerva数据库"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* grid = new QGridLayout(page);
    // Filter pairs are separated by "|": a caption, then its pattern.
    const std::string zipFilter = A("ZIP 文件|*.zip|所有文件|*");
    target_ = pathRow(*grid, 0, QStringLiteral("备份到:"), page, [&files, zipFilter](QLineEdit* field) {
        const std::optional<fs::path> chosen = files.saveFile(A("备份到："), zipFilter);
        // A cancelled dialog returns no value and leaves the field unchanged, in this row and in
        // the two below.
        if (chosen) field->setText(QString::fromStdString(chosen->string()));
    });
    restoreFrom_ = pathRow(*grid, 1, QStringLiteral("还原:"), page, [&files, zipFilter](QLineEdit* field) {
        const std::optional<fs::path> chosen = files.openFile(A("还原"), zipFilter);
        if (chosen) field->setText(QString::fromStdString(chosen->string()));
    });
    importFrom_ = pathRow(*grid, 2, QStringLiteral("导入:"), page, [&files, zipFilter](QLineEdit* field) {
        const std::optional<fs::path> chosen = files.openFile(A("导入"), zipFilter);
        if (chosen) field->setText(QString::fromStdString(chosen->string()));
    });
    auto* doBackup = button(QStringLiteral("备份"), page);
    auto* doRestore = button(QStringLiteral("还原"), page);
    auto* doImport = button(QStringLiteral("导入"), page);
    grid->addWidget(doBackup, 0, 3);
    grid->addWidget(doRestore, 1, 3);
    grid->addWidget(doImport, 2, 3);
    tabs->addTab(page, QStringLiteral("备份"));
    layout->addWidget(tabs);
    // The backup target starts at the default path given by a temporary ArchiveBackup. The restore
    // and import fields start empty.
    target_->setText(
        QString::fromStdString(ArchiveBackup(archive_, programFolder_, prompt_).defaultBackupPath().string()));
    connect(doBackup, &QPushButton::clicked, this, &ArchiveBackupWindow::backup);
    connect(doRestore, &QPushButton::clicked, this, &ArchiveBackupWindow::restore);
    connect(doImport, &QPushButton::clicked, this, &ArchiveBackupWindow::importEntries);
}

// The worker thread has the archive object to itself: the progress window
// is application-modal, so nothing on the window thread reaches the archive
// until the report. The object's SQLite connection goes over to the worker
// and back (SQLite is built thread-safe); a restore closes it first and the
// tree rebuild afterwards reopens it on the restored folder.
void ArchiveBackupWindow::runInBackground(const QString& caption, bool stoppable, Work work, Report report) {
    // running_ makes backup, restore and import ignore clicks until the finished handler clears
    // it, so only one job runs at a time.
    running_ = true;
    // A range of 0 to 0 shows a busy bar until the first progress report sets a real maximum. The
    // empty cancel text here is replaced below.
    auto* dialog = named(new QProgressDialog(caption, QString(), 0, 0, this), caption);
    dialog->setWindowTitle(caption);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Auto close and auto reset are off, so a value reaching the maximum neither hides nor resets
    // the dialog. Only the finished handler removes it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    // The flag is shared between the cancel handler on the window thread and the progress callback
    // on the worker, so it must outlive both. That is why it is atomic and held by shared_ptr.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    if (stoppable) {
        auto* cancel = button(QStringLiteral("取消"), dialog);
        dialog->setCancelButton(cancel);
        // QProgressDialog hides itself when cancelled; it comes back until
        // the work has really stopped, so the archive stays out of reach.
        connect(dialog, &QProgressDialog::canceled, dialog, [dialog, cancel, stop] {
            stop->store(true);
            cancel->setEnabled(false);
            dialog->setLabelText(QStringLiteral("正在中止…"));
            dialog->show();
        });
    } else {
        dialog->setCancelButton(nullptr);
    }
    // backup and outcome are shared by the worker lambda and the finished handler. The shared
    // pointers keep both alive until the report has read them.
    auto backup = std::make_shared<ArchiveBackup>(archive_, programFolder_, prompt_);
    auto outcome = std::make_shared<ArchiveBackup::Outcome>();
    QThread* thread = QThread::create([dialog, stop, backup, outcome, work = std::move(work)] {
        *outcome = work(*backup, [dialog, stop](long long done, long long total) {
            // Progress is scaled into int for QProgressDialog. For example, done 100 of total 400
            // gives maximum 400 and value 100, and total 0 gives 0 and 0, the busy bar.
            const int maximum = static_cast<int>(std::clamp<long long>(total, 0, INT_MAX));
            const int value = total > 0 ? static_cast<int>(done * maximum / total) : 0;
            // The dialog may only be touched on its own thread, so the update is queued there
            // instead of being called from the worker.
            QMetaObject::invokeMethod(
                dialog,
                [dialog, maximum, value] {
                    dialog->setMaximum(maximum);
                    dialog->setValue(value);
                },
                Qt::QueuedConnection);
            // The work learns of a cancel through this return value: false asks it to stop at its
            // next report.
            return !stop->load();
        });
    });
    // With this as context, the handler runs on the window thread after the worker ends. The
    // dialog is removed and running_ cleared before the report, so a message box from the report
    // no longer sits behind the progress window.
    connect(thread, &QThread::finished, this, [this, thread, dialog, backup, outcome, report = std::move(report)] {
        thread->deleteLater();
        dialog->hide();
        dialog->deleteLater();
        running_ = false;
        report(*backup, *outcome);
        emit finished();
    });
    // The dialog is shown before the thread starts, so the application-modal block is in place
    // before the worker touches the archive.
    dialog->show();
    thread->start();
}

void ArchiveBackupWindow::backup() {
    // Ignored while a job runs or while the target field is empty.
    if (running_ || target_->text().isEmpty()) return;
    const fs::path target = pathOf(target_);
    runInBackground(
        QStringLiteral("正在备份 Zerva库"), true,
        [target](ArchiveBackup& b, const BackupProgress& progress) { return b.runBackup(target, progress); },
        [target](ArchiveBackup& b, const ArchiveBackup::Outcome& outcome) { b.reportBackup(target, outcome); });
}

void ArchiveBackupWindow::restore() {
    if (running_ || restoreFrom_->text().isEmpty()) return;
    const fs::path file = pathOf(restoreFrom_);
    // The user confirms before anything starts. Declining leaves the archive untouched.
    if (!ArchiveBackup(archive_, programFolder_, prompt_).confirmRestore()) return;
    runInBackground(
        QStringLiteral("正在还原 Zerva库"), true,
        [file](ArchiveBackup& b, const BackupProgress& progress) { return b.runRestore(file, progress); },
        [this, file](ArchiveBackup& b, const ArchiveBackup::Outcome& outcome) {
            // archiveChanged is emitted only when reportRestore returns true, so the browser
            // rebuilds, and reopens the archive, only after a restore it reported as good.
            if (b.reportRestore(file, outcome)) emit archiveChanged();
        });
}

void ArchiveBackupWindow::importEntries() {
    if (running_ || importFrom_->text().isEmpty()) return;
    const fs::path file = pathOf(importFrom_);
    // Not stoppable: the part of a backup imported could not be told apart
    // from the rest when the same backup is imported again.
    runInBackground(
        QStringLiteral("正在导入 Zerva库备份"), false,
        [file](ArchiveBackup& b, const BackupProgress& progress) { return b.runImport(file, progress); },
        [this, file](ArchiveBackup& b, const ArchiveBackup::Outcome& outcome) {
            // reportImport's result is compared with zero, and only a positive one emits
            // archiveChanged. A result of zero or below leaves the browser as it is.
            if (b.reportImport(file, outcome) > 0) emit archiveChanged();
        });
}

// ---------------------------------------------------------------- debug window "h"

ArchiveDebugWindow::ArchiveDebugWindow(TextArchive& archive, UserPrompt& prompt, std::function<void()> toggleBrowser,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), archive_(archive), prompt_(prompt) {
    setWindowTitle(QStringLiteral("h"));
    setAccessibleName(windowTitle());
    auto* layout = new QFormLayout(this);
    auto* name = named(new QLineEdit(this), QStringLiteral("名称"));
    auto* body = named(new QPlainTextEdit(this), QStringLiteral("内容"));
    auto* tags = named(new QLineEdit(this), QStringLiteral("标签"));
    auto* stars = named(new QComboBox(this), QStringLiteral("星级"));
    // Item 0 means no stars, so each item's index equals its star count, 0 to 9. That index is
    // what the add handler passes.
    stars->addItem(QStringLiteral("无星级"));
    for (int s = 1; s <= 9; ++s) stars->addItem(QString::number(s));
    auto* colour = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("颜色"));
    // The date field starts at the archive's current time, in the text form parseArchiveDateTime
    // reads.
    auto* date = named(new QLineEdit(fromAnsi(archiveDateTimeText(archive_.now())), this), QStringLiteral("日期"));
    layout->addRow(QStringLiteral("名称"), name);
    layout->addRow(QStringLiteral("内容"), body);
    auto* tagRow = new QHBoxLayout;
    tagRow->addWidget(tags, 1);
    auto* normalise = button(QStringLiteral("规范"), this);
    tagRow->addWidget(normalise);
    layout->addRow(QStringLiteral("标签"), tagRow);
    layout->addRow(QStringLiteral("星级"), stars);
    layout->addRow(QStringLiteral("颜色"), colour);
    layout->addRow(QStringLiteral("日期"), date);
    auto* add = button(QStringLiteral("加入库"), this);
    layout->addRow(add);
    connect(normalise, &QPushButton::clicked, this,
            [tags] { tags->setText(fromAnsi(normalisedDebugTags(toAnsi(tags->text())))); });
    connect(add, &QPushButton::clicked, this, [=, this] {
        // A date that does not parse silently falls back to the archive's current time.
        const std::optional<ArchiveTime> when = parseArchiveDateTime(toAnsi(date->text()));
        const std::string bytes = bodyBytes(rawText(*body->document()).toStdString());
        // A colour text that is not a number gives toInt() 0, the empty mark. The body goes
        // through bodyBytes like any other typed body.
        const int id = archive_.addEntry(toAnsi(name->text()), colour->text().toInt(), stars->currentIndex(), bytes,
                                         toAnsi(tags->text()), when ? *when : archive_.now());
        // The new entry's id is shown so it can be typed into the member field below.
        prompt_.message("ID:" + std::to_string(id), "h");
    });

    auto* folder = named(new QLineEdit(this), QStringLiteral("收藏夹名称"));
    auto* members = named(new QLineEdit(this), QStringLiteral("条目ID"));
    layout->addRow(QStringLiteral("收藏夹名称"), folder);
    layout->addRow(QStringLiteral("条目ID"), members);
    auto* append = button(QStringLiteral("加入ID"), this);
    auto* show = button(QStringLiteral("显示ID"), this);
    auto* write =
        named(new QLabel(QStringLiteral("<a href=\"save\">保存（写出）</a>"), this), QStringLiteral("保存（写出）"));
    auto* memberRow = new QHBoxLayout;
    memberRow->addWidget(append);
    memberRow->addWidget(show);
    memberRow->addWidget(write);
    layout->addRow(memberRow);
    connect(append, &QPushButton::clicked, this, [=, this] {
        // In memory only, until "保存（写出）".
        for (FavouriteFolder& f : archive_.editFavourites())
            if (f.name == toAnsi(folder->text())) {
                for (int id : TextArchive::parseMembers(toAnsi(members->text()))) f.members.push_back(id);
                return;
            }
    });
    connect(show, &QPushButton::clicked, this, [=, this] {
        // Reads the in-memory favourites, so ids added with "加入ID" show up before they are saved.
        for (const FavouriteFolder& f : archive_.favourites())
            if (f.name == toAnsi(folder->text())) {
                prompt_.message(TextArchive::joinMembers(f.members), f.name);
                return;
            }
    });
    // Writes out the in-memory favourites, including every "加入ID" change made so far.
    connect(write, &QLabel::linkActivated, this, [this] { archive_.saveFavourites(); });
    auto* where = button(QStringLiteral("库路径"), this);
    auto* hideShow = button(QStringLiteral("隐藏/显示Zerva库"), this);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(where);
    lastRow->addWidget(hideShow);
    layout->addRow(lastRow);
    connect(where, &QPushButton::clicked, this,
            [this] { prompt_.message(utf8ToAnsi(archive_.folder().string()), A("库路径")); });
    // The callback is copied into the lambda, so the button works for as long as this window
    // lives.
    connect(hideShow, &QPushButton::clicked, this, [toggleBrowser] { toggleBrowser(); });
}

// ---------------------------------------------------------------- 简洁模式

ArchiveQuickEditor::ArchiveQuickEditor(TextArchive& archive, UserPrompt& prompt, int id, QWidget* parent)
    : QWidget(parent, Qt::Window), archive_(archive), prompt_(prompt), id_(id) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The title is the entry's "文件名" field as the archive reads it.
    setWindowTitle(fromAnsi(archive.readField(id, A("文件名"))));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ID:%1").arg(id), this));
    text_ = named(new QPlainTextEdit(this), QStringLiteral("内容"));
    std::string bytes;
    // The raw bytes are kept to decide the line-break style and whether editing is allowed.
    archive.readBody(id, bytes);
    const std::string shown = ansiToUtf8(bytes);
    text_->setPlainText(QString::fromStdString(shown));
    layout->addWidget(text_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("/在这里保存不会更改文件修改时间/"), this));
    row->addStretch();
    auto* save = button(QStringLiteral("保存"), this);
    row->addWidget(save);
    layout->addLayout(row);
    connect(save, &QPushButton::clicked, this, &ArchiveQuickEditor::save);
    // A single CR LF anywhere in the body makes save write every line break as CR LF.
    crlf_ = bytes.find("\r\n") != std::string::npos;
    // A body the editor saved in another encoding (UTF-8, UTF-16, marked
    // with a byte-order mark) would come back as code-page text: shown,
    // never written back.
    const std::string_view head(bytes.data(), std::min<size_t>(bytes.size(), 3));
    const bool marked =
        head.starts_with("\xef\xbb\xbf") || head.starts_with("\xff\xfe") || head.starts_with("\xfe\xff");
    // Editing is allowed only when the bytes decode and encode back to the same bytes. Otherwise
    // saving from this box would silently change the stored body.
    if (marked || utf8ToAnsi(shown) != bytes) {
        text_->setReadOnly(true);
        save->setEnabled(false);
        save->setToolTip(QStringLiteral("此条目不是 ANSI 文本，请在编辑器中打开后保存"));
    }
    resize(560, 420);
}

bool ArchiveQuickEditor::save() {
    // rawText gives the box's text as UTF-8. bodyBytes then picks code-page bytes, or UTF-8 with a
    // mark if a newly typed character has no code-page form.
    QString text = rawText(*text_->document());
    // The box shows line breaks as LF; the body keeps the ones it had.
    if (crlf_) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // On failure the window stays open with the text kept, and the message names the body's file.
    if (!archive_.writeBody(id_, bodyBytes(text.toStdString()))) {
        prompt_.message(A("写出文件：") + utf8ToAnsi(archive_.bodyPath(id_).string()) +
                            A(" 错误 \r\n请保证没有程序在调用它或它已被删除"),
                        A("写入文件错误"), MessageIcon::Critical);
        return false;
    }
    // Emits saved before closing, and the window deletes itself on close.
    emit saved();
    close();
    return true;
}

}  // namespace qm
