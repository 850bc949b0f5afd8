#pragma once
// "高级文本选择" over ColumnSelector: "启用", the mode ("同步", "收集",
// "列选择"), "分隔", "列数:" with its slider, "窗口自适应", the side editor,
// "<<导出" and "复制". It runs on every release of the left mouse button in
// the main editor while "启用" is checked.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "tools/ColumnSelector.h"

class QCheckBox;
class QComboBox;
class QSlider;

namespace qm {

class ClipboardPort;
class EditorAccess;
namespace toolui {
class TextBox;
}

class ColumnSelectorWindow : public QWidget {
    Q_OBJECT
public:
    // `editorViewport` is the main editor's surface whose mouse releases drive the tool.
    ColumnSelectorWindow(EditorAccess& editor, ClipboardPort& clipboard, QWidget* editorViewport,
                         QWidget* parent = nullptr);

    // One run on the main editor's selection.
    void runOnSelection();
    void exportColumn();  // "<<导出"
    void copy();          // "复制"

    ColumnSelector& model() { return model_; }
    QCheckBox& enabledBox() { return *enabled_; }
    QComboBox& modeBox() { return *mode_; }
    QCheckBox& separateBox() { return *separate_; }
    QComboBox& columnCountBox() { return *columns_; }
    QSlider& columnSlider() { return *slider_; }
    QCheckBox& fitBox() { return *fit_; }
    toolui::TextBox& sideEditor() { return *side_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readControls();

    EditorAccess& editor_;
    ClipboardPort& clipboard_;
    QPointer<QWidget> viewport_;
    ColumnSelector model_;
    QCheckBox* enabled_ = nullptr;
    QComboBox* mode_ = nullptr;
    QCheckBox* separate_ = nullptr;
    QComboBox* columns_ = nullptr;
    QSlider* slider_ = nullptr;
    QCheckBox* fit_ = nullptr;
    toolui::TextBox* side_ = nullptr;
};

}  // namespace qm
