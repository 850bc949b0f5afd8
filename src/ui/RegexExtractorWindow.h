#pragma once
// The extraction window "正则提取窗口": a preset label or a typed expression,
// "开始分析" listing every match of the document (RegexFindAll), "复制".

#include <QWidget>
#include <functional>

class QComboBox;
class QPlainTextEdit;

namespace qm {

class ClipboardPort;
class EditorAccess;

class RegexExtractorWindow : public QWidget {
    Q_OBJECT
public:
    // `openWizard` opens the wizard with the expression box as its target.
    RegexExtractorWindow(EditorAccess& editor, ClipboardPort& clipboard,
                         std::function<void(std::function<void(const QString&)>)> openWizard,
                         QWidget* parent = nullptr);

    void present();
    QComboBox* expressionBox() const { return expression_; }
    QString resultText() const;
    void analyse();
    void copy();

private:
    EditorAccess& editor_;
    ClipboardPort& clipboard_;
    QComboBox* expression_ = nullptr;
    QPlainTextEdit* result_ = nullptr;
};

}  // namespace qm
