#pragma once
// "内码转换": the direction and "转换", over CodeConversion; the editor's
// text changes as one step, and the window says how many characters the
// target lacked.

#include <QWidget>

class QComboBox;
class QLabel;

namespace qm {

class EditorAccess;

class CodeConversionWindow : public QWidget {
    Q_OBJECT
public:
    explicit CodeConversionWindow(EditorAccess& editor, QWidget* parent = nullptr);
    void present();
    // "转换" with the chosen direction; false for the separator.
    bool convert();

    QComboBox* directionBox() const { return direction_; }
    QLabel* resultLabel() const { return result_; }

private:
    EditorAccess& editor_;
    QComboBox* direction_ = nullptr;
    QLabel* result_ = nullptr;
};

}  // namespace qm
