#pragma once
// The modal window "大尺寸文件 打开方法选择" over LargeFileMethodModel: the
// message, the check box "暂停时间树记录", the three options (a double-click
// acts as "打开"), the chunk size field, "打开" and "取消".

#include <QDialog>

#include "largefile/ChunkSet.h"
#include "largefile/LargeFileMethodModel.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace qm {

class LargeFileMethodWindow : public QDialog {
    Q_OBJECT
public:
    // The model must outlive the window.
    explicit LargeFileMethodWindow(LargeFileMethodModel& model, QWidget* owner = nullptr);

    // Shows the window modally; the answer is in the model.
    static void run(LargeFileMethodModel& model, QWidget* owner = nullptr);
    // The chooser that ChunkSet::setMethodChooser takes in the windowed program.
    static LargeFileMethodChooser chooser(QWidget* owner);

    // "取消", Esc and the title bar's close button.
    void reject() override;

private:
    // "打开": the fields go to the model; an unusable size keeps the window open.
    void openClicked();

    LargeFileMethodModel& model_;
    QCheckBox* pause_ = nullptr;
    QListWidget* options_ = nullptr;
    QLineEdit* size_ = nullptr;
};

}  // namespace qm
