#pragma once
// The window "扩展功能库": the tree of built-in extensions and external
// plug-ins, the current extension's icon, name, short description, detail
// (tab "功能") and about text (tab "关于"), the button "打开", the link
// "设为常用", the item menu "插件菜单" and the toolbar menu "主菜单". The
// logic lives in ExtensionLibraryModel.

#include <QDialog>
#include <QPointer>

#include "extensions/ExtensionLibraryModel.h"
#include "extensions/PluginEditorModel.h"
#include "ui/ExtensionSlotsWindow.h"

class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class PluginEditorWindow;
class ExtensionSlotsWindow;

class ExtensionLibraryWindow : public QDialog {
    Q_OBJECT
public:
    // The library must outlive the window.
    explicit ExtensionLibraryWindow(ExtensionLibrary& library, QWidget* parent = nullptr);

    // Builds the tree again and shows the window (shortcut, "start:apps", menus).
    void openWindow();

    ExtensionLibraryModel& model() { return model_; }
    // File and folder choices of the plug-in window; unset: the desktop's dialogs.
    void setPluginEditorPorts(PluginEditorPorts ports) { editorPorts_ = std::move(ports); }

    // The window's actions, as its buttons and menus call them.
    void selectExtension(int id);
    void openCurrent();                      // "打开"
    void activate(int id);                   // double click
    void setCommon(int id);                  // "设为常用", "&Q 设为常用"
    PluginEditorWindow* newPlugin();         // "&W 新建插件", "&Q 新建插件"
    PluginEditorWindow* editPlugin(int id);  // "&E 编辑插件"
    void deletePlugin(int id);               // "&R 删除插件"
    void refreshTree();                      // "&W 刷新"

    // "插件菜单" for an item: edit and delete only for external plug-ins.
    QMenu* itemMenuFor(int id);
    QMenu* mainMenu() const { return mainMenu_; }
    QTreeWidget* tree() const { return tree_; }
    ExtensionSlotsWindow* slotsWindow() const { return slotsWindow_; }

signals:
    // LikePI.ini changed (the quick-function panel reads it again).
    void commonSlotsChanged();

private:
    // A built-in whose window exists (anything else counts as available).
    bool builtinAvailable(int id) const;
    void buildTree();
    void showDetails();
    int itemId(QTreeWidgetItem* item) const;

    ExtensionLibrary& library_;
    ExtensionLibraryModel model_;
    PluginEditorPorts editorPorts_;
    QTreeWidget* tree_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* shortDescription_ = nullptr;
    QTextBrowser* detail_ = nullptr;
    QPlainTextEdit* about_ = nullptr;
    QMenu* itemMenu_ = nullptr;
    QMenu* mainMenu_ = nullptr;
    QAction* editAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
    int menuId_ = 0;
    QPointer<PluginEditorWindow> editorWindow_;
    QPointer<ExtensionSlotsWindow> slotsWindow_;
};

}  // namespace qm
