#pragma once
// The selection submenu "&Z 更多选项 (选中文字)" of the editor's context menu.

class QMenu;
class QWidget;

namespace qm {

class EditorAccess;
class FileDialogPort;
class SettingsStore;
class UserPrompt;

class TransformsMenu {
public:
    // A new submenu owned by `parent`; its actions act on the editor's selection.
    static QMenu* create(EditorAccess& editor, UserPrompt& prompt, FileDialogPort& files, const SettingsStore& settings,
                         QWidget* parent);
};

}  // namespace qm
