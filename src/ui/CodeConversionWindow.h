#pragma once
// "内码转换": the direction and "转换", over CodeConversion; the editor's
// text changes as one step, and the window names the characters the
// target lacked.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLabel;

namespace qm {

class EditorAccess;

class CodeConversionWindow : public QWidget {
    Q_OBJECT
public:
    // The bytes of the document's file while the editor shows that file's
    // text unchanged, read as ANSI; nothing otherwise.
    using FileBytes = std::function<std::optional<std::string>()>;

    explicit CodeConversionWindow(EditorAccess& editor, QWidget* parent = nullptr, FileBytes fileBytes = {});
    void present();
    // "转换" with the chosen direction; false for the separator.
    bool convert();

    QComboBox* directionBox() const { return direction_; }
    QLabel* resultLabel() const { return result_; }

private:
    EditorAccess& editor_;
    FileBytes fileBytes_;
    QComboBox* direction_ = nullptr;
    QLabel* result_ = nullptr;
};

}  // namespace qm
