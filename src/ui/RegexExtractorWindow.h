#pragma once
// The extraction window "正则提取窗口": a preset label or a typed expression,
// "开始分析" listing every match of the document (RegexFindAll), "复制".

#include <QWidget>
#include <functional>

#include "ui/BackgroundScan.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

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
    // "开始分析": the result box fills when the scan ends.
    void analyse();
    void copy();
    // A running analysis's progress, or why the last one listed only part.
    QLabel* noticeLine() const { return notice_; }
    QPushButton* cancelButton() const { return cancel_; }
    BackgroundScan& scan() { return scan_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EditorAccess& editor_;
    ClipboardPort& clipboard_;
    QComboBox* expression_ = nullptr;
    QPlainTextEdit* result_ = nullptr;
    QPushButton* start_ = nullptr;
    QLabel* notice_ = nullptr;
    QPushButton* cancel_ = nullptr;
    BackgroundScan scan_;
};

}  // namespace qm
