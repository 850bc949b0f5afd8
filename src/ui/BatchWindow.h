#pragma once
// "批量化" over BatchGenerator: the template (the editor's selection when the
// window opens), "数量：", "类型：", the output, "<< 插入" with "追加"
// ("每行末" / "每行首"), and "实时响应" in the right-click menu "偏好".
// Keeps nothing between openings; deletes itself when closed.

#include <QWidget>

#include "tools/BatchGenerator.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace qm {

class ClipboardPort;
class EditorAccess;
namespace toolui {
class TextBox;
}

class BatchWindow : public QWidget {
    Q_OBJECT
public:
    BatchWindow(EditorAccess& editor, ClipboardPort& clipboard, QWidget* parent = nullptr);

    // "批量化": generates now, whatever the size.
    void generate();
    // "<< 插入".
    void insert();
    // "插入批量节点" / Ctrl+Q in the template box.
    void insertPlaceholder();
    void setLiveResponse(bool on);
    bool liveResponse() const { return live_; }

    toolui::TextBox& templateBox() { return *template_; }
    toolui::TextBox& outputBox() { return *output_; }
    QComboBox& countBox() { return *count_; }
    QComboBox& typeBox() { return *type_; }
    QCheckBox& mergeBox() { return *merge_; }
    QRadioButton& behindBox() { return *behind_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Ctrl+Q in the template box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Live response after any change of the inputs.
    void inputsChanged();

    EditorAccess& editor_;
    ClipboardPort& clipboard_;
    bool live_ = false;
    toolui::TextBox* template_ = nullptr;
    toolui::TextBox* output_ = nullptr;
    QComboBox* count_ = nullptr;
    QComboBox* type_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QCheckBox* merge_ = nullptr;
    QRadioButton* behind_ = nullptr;
    QRadioButton* front_ = nullptr;
};

}  // namespace qm
