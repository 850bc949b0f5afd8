#pragma once
// The two shell tools of the settings window: "系统右键菜单扩展功能" over
// ContextMenuToolModel and "文件关联器" over FileAssociationToolModel, and
// what a left click on "文件关联..." opens.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "shellintegration/ShellTools.h"

class QCheckBox;
class QLineEdit;
class QWidget;

namespace qm {

// The desktop files the tools write, for the running editor.
struct ShellIntegration {
    ShellIntegration();
    XdgLocations where;
    SpawnToolRunner runner;
    FileAssociations associations;
    FileManagerMenus menus;
};

class ContextMenuToolWindow : public QDialog {
    Q_OBJECT
public:
    // `types`: the file types first shown; `typesCopied` takes the field's
    // text (Ansi) before each enable or disable button acts.
    ContextMenuToolWindow(ShellIntegration& shell, const std::string& types,
                          std::function<void(const std::string&)> typesCopied, QWidget* parent = nullptr);

    ContextMenuToolModel& model() { return model_; }
    QLineEdit& typesField() { return *types_; }
    QCheckBox& advancedBox() { return *advanced_; }

private:
    void showAdvanced(bool on);

    ContextMenuToolModel model_;
    QLineEdit* types_ = nullptr;
    QCheckBox* advanced_ = nullptr;
    QWidget* advancedColumn_ = nullptr;
};

class FileAssociationWindow : public QDialog {
    Q_OBJECT
public:
    FileAssociationWindow(ShellIntegration& shell, UserPrompt& prompt, FileDialogPort& files,
                          QWidget* parent = nullptr);

    FileAssociationToolModel& model() { return model_; }

private:
    void refresh();

    FileAssociationToolModel model_;
    std::vector<QCheckBox*> boxes_;
    QLineEdit* program_ = nullptr;
};

// "文件关联..." clicked: the desktop's default-programs settings where they
// are known, else a message saying where the associations are written.
void openDefaultProgramsSettings(ShellIntegration& shell, UserPrompt& prompt);

}  // namespace qm
