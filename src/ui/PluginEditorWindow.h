#pragma once
// The plug-in window "新建外部插件" (new or edit): name, ID, path with its
// browse button, folder box, short description, icon, rich-text
// description and copyright, "确定" and "取消". The logic lives in
// PluginEditorModel.

#include <QDialog>

#include "extensions/PluginEditorModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace qm {

class PluginEditorWindow : public QDialog {
    Q_OBJECT
public:
    // Unset ports are answered by the desktop's file and folder dialogs.
    explicit PluginEditorWindow(PluginEditorPorts ports = {}, QWidget* parent = nullptr);

    // A new plug-in (the state after construction).
    void startNew();
    // Loads a plug-in for editing; false when it has no record.
    bool startEdit(int id);

    PluginEditorModel& model() { return model_; }

    // "确定": writes the plug-in, emits saved and closes. False (the window
    // stays) when nothing could be written.
    bool confirm();

signals:
    void saved(int id);

private:
    static PluginEditorPorts withDesktopDialogs(PluginEditorPorts ports, QWidget* owner);
    void showForm();
    void takeForm();
    void showIcon();

    PluginEditorModel model_;
    QLineEdit* name_ = nullptr;
    QComboBox* id_ = nullptr;
    QLineEdit* path_ = nullptr;
    QCheckBox* folder_ = nullptr;
    QLineEdit* shortDescription_ = nullptr;
    QLabel* icon_ = nullptr;
    QTextEdit* description_ = nullptr;
    QLineEdit* about_ = nullptr;
};

}  // namespace qm
