#pragma once
// The editor's own context menu ("quillmere右键菜单"): editing commands, the
// internal clipboards x1-x3, "&F 常用文本", the selection submenu "&Z 更多选项
// (选中文字)" with line-merge paste and plain-text import, and the entries of
// other parts of the program (the advanced selection tool, "&G Zerva"),
// which stay disabled until their callbacks are set.
//
// Enabling and the captions that depend on the moment (dates, the archive
// button) are decided each time the menu is built.

#include <QObject>
#include <filesystem>
#include <functional>

#include "editor/ClipboardCommands.h"
#include "editor/InsertionCommands.h"
#include "editor/LocalTime.h"

class QMenu;
class QPoint;
class QWidget;
class QsciScintilla;

namespace qm {

class ClipboardPort;
class EditCommands;
class EditorAccess;
class FileDialogPort;
class InternalClipboards;
class SettingsStore;
class UserPrompt;

// What the menu works on; all kept by reference.
struct ContextMenuPorts {
    EditorAccess& editor;
    QsciScintilla& widget;   // its own undo, paste and menu
    EditCommands& commands;  // "&X 时间后退"
    const SettingsStore& settings;
    UserPrompt& prompt;
    FileDialogPort& files;  // the selection submenu's file commands
    ClipboardPort& clipboard;
    InternalClipboards& internalClipboards;  // normally InternalClipboards::global()
};

// What the menu asks of the rest of the program. Empty callbacks are
// skipped; an entry whose callback is empty is disabled.
struct ContextMenuHooks {
    // Closes the auxiliary panels before any menu appears.
    std::function<void()> hideAuxiliaryPanels;
    // After the widget's own paste ("&A 粘贴") changed the text.
    std::function<void()> afterWidgetPaste;
    // The clock of the date captions; empty: the system's.
    LocalClock clock;
    // The folder of "&X 运行目录"; empty: the data root (the folder holding UserData).
    std::filesystem::path runFolder;

    // "&B 高级文本选择工具" (the advanced selection tool).
    std::function<void()> openAdvancedSelection;
    // The submenu "&G Zerva" (the archive's quick save).
    std::function<void()> archiveUseAsTitle;     // "&Q 作为标题" (also needs a selection)
    std::function<void()> archiveAddAsTag;       // "&W 添加为标签" (also needs a selection)
    std::function<void()> archiveSave;           // "&E 保存到Zerva库"
    std::function<bool()> archiveButtonVisible;  // decides the caption of the next entry
    std::function<void()> archiveToggleButton;   // "&R 显示Zerva快速保存键" / "&R 隐藏ZERVA快速保存键"
    std::function<void()> archiveResetButton;    // "&A 复位Zerva快速保存键"
    // Adds entries of other parts at the end of the menu (the player's).
    std::function<void(QMenu&)> addEntries;
};

class ContextMenu : public QObject {
    Q_OBJECT
public:
    ContextMenu(ContextMenuPorts ports, ContextMenuHooks hooks, QObject* parent = nullptr);

    // Hides the auxiliary panels; then with "[右键菜单]" T opens the
    // program's menu at `globalPos` and gives true, otherwise opens the
    // widget's own menu there and gives false.
    bool show(const QPoint& globalPos);

    // The program's menu as it would open now, owned by `parent`. Every
    // action's object name is its entry's name ("&R 复制", "&Q 时间日期0", ...).
    QMenu* build(QWidget* parent);

    // Features fill in their entries after the menu exists.
    ContextMenuHooks& hooks() { return hooks_; }
    ClipboardCommands& clipboardCommands() { return clipboard_; }
    InsertionCommands& insertionCommands() { return insertion_; }

private:
    void addInternalClipboards(QMenu& menu, bool hasSelection, bool clipboardHasText);
    void addCommonTexts(QMenu& menu);
    void addSelectionCommands(QMenu& menu);
    void addArchive(QMenu& menu, bool hasSelection);

    ContextMenuPorts ports_;
    ContextMenuHooks hooks_;
    ClipboardCommands clipboard_;
    InsertionCommands insertion_;
};

}  // namespace qm
