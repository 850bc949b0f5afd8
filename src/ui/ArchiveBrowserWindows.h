#pragma once
// The archive browser's smaller windows: "属性" with "小图标选择",
// "+ 加入收藏夹", "标签从属设置", "库管理", "备份 Zerva数据库", the debug
// window "h" and the simple-mode editor. Each shows a form of the archive
// core and hands the user's input back to it.

#include <QDialog>
#include <QIcon>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include "archive/ArchiveBackup.h"
#include "archive/ArchiveBrowserForms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

namespace qm {

class FileDialogPort;
class IniFile;
class TextArchive;
class UserPrompt;

// The picture of colour mark n (0 ... kArchiveColourMarks − 1).
QIcon colourMarkIcon(int n);

// "小图标选择": a grid of all marks; "确定" or a double-click returns the index.
class ArchiveIconPicker : public QDialog {
    Q_OBJECT
public:
    ArchiveIconPicker(int current, QWidget* parent);
    int chosen() const;
    QListWidget* grid() const { return grid_; }

private:
    QListWidget* grid_;
};

// "属性" of one entry.
class ArchivePropertiesWindow : public QDialog {
    Q_OBJECT
public:
    ArchivePropertiesWindow(TextArchive& archive, UserPrompt& prompt, ArchiveEntryForm form, QWidget* parent);
    void confirm();
    void pickIcon();

signals:
    void saved();

private:
    void showMark();
    TextArchive& archive_;
    UserPrompt& prompt_;
    ArchiveEntryForm form_;
    QLineEdit* name_;
    QLineEdit* tags_;
    QComboBox* stars_;
    QComboBox* colour_;
    QLineEdit* time_;
    QToolButton* mark_;
};

// "+ 加入收藏夹" for the selected IDs.
class AddToFavouritesWindow : public QDialog {
    Q_OBJECT
public:
    AddToFavouritesWindow(TextArchive& archive, UserPrompt& prompt, std::vector<int> ids, QWidget* parent);
    void add();
    QTreeWidget* folders() const { return tree_; }

private:
    TextArchive& archive_;
    UserPrompt& prompt_;
    std::vector<int> ids_;
    QTreeWidget* tree_;
};

// "标签从属设置": the text of tp.rl.
class TagRelationsWindow : public QDialog {
    Q_OBJECT
public:
    TagRelationsWindow(TextArchive& archive, UserPrompt& prompt, QWidget* parent);
    void save();
    QPlainTextEdit* text() const { return text_; }

private:
    TextArchive& archive_;
    UserPrompt& prompt_;
    QPlainTextEdit* text_;
};

// "库管理": the default library and 外部库1 … 外部库8.
class LibraryManagerWindow : public QDialog {
    Q_OBJECT
public:
    LibraryManagerWindow(const IniFile& habits, const std::filesystem::path& defaultFolder, FileDialogPort& files,
                         QWidget* parent);
    void confirm();

private:
    const IniFile& habits_;
    LibraryManagerForm form_;
    QLineEdit* fields_[LibraryManagerForm::kFields] = {};
};

// "备份 Zerva数据库": backup, restore and import through ArchiveBackup.
class ArchiveBackupWindow : public QWidget {
    Q_OBJECT
public:
    ArchiveBackupWindow(TextArchive& archive, const std::filesystem::path& programFolder, UserPrompt& prompt,
                        FileDialogPort& files, QWidget* parent);
    // Each runs off the window thread behind a progress window.
    void backup();
    void restore();
    void importEntries();
    bool running() const { return running_; }

signals:
    // After a restore or an import: the browser rebuilds its tree.
    void archiveChanged();
    // An operation has ended and its outcome has been shown.
    void finished();

private:
    using Work = std::function<ArchiveBackup::Outcome(ArchiveBackup&, const BackupProgress&)>;
    using Report = std::function<void(ArchiveBackup&, const ArchiveBackup::Outcome&)>;
    void runInBackground(const QString& caption, bool stoppable, Work work, Report report);

    bool running_ = false;
    TextArchive& archive_;
    std::filesystem::path programFolder_;
    UserPrompt& prompt_;
    QLineEdit* target_;
    QLineEdit* restoreFrom_;
    QLineEdit* importFrom_;
};

// The debug window "h".
class ArchiveDebugWindow : public QWidget {
    Q_OBJECT
public:
    ArchiveDebugWindow(TextArchive& archive, UserPrompt& prompt, std::function<void()> toggleBrowser, QWidget* parent);

private:
    TextArchive& archive_;
    UserPrompt& prompt_;
};

// "简洁模式打开": the body in an edit box; "保存" writes it without touching the time.
class ArchiveQuickEditor : public QWidget {
    Q_OBJECT
public:
    ArchiveQuickEditor(TextArchive& archive, UserPrompt& prompt, int id, QWidget* parent);
    bool save();
    QPlainTextEdit* text() const { return text_; }

signals:
    void saved();

private:
    TextArchive& archive_;
    UserPrompt& prompt_;
    int id_;
    bool crlf_ = false;
    QPlainTextEdit* text_;
};

}  // namespace qm
