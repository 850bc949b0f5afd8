#pragma once
// The windowed program's FileDialogPort: the desktop's open and save dialogs.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "base/FileDialogPort.h"

namespace qm {

class QtFileDialog : public FileDialogPort {
public:
    explicit QtFileDialog(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    std::optional<std::filesystem::path> openFile(std::string_view title, std::string_view filter) override;
    std::optional<std::filesystem::path> saveFile(std::string_view title, std::string_view filter,
                                                  std::string_view proposedName = {}) override;
    std::optional<std::filesystem::path> chooseFolder(std::string_view title) override;

    // "description|patterns|..." to Qt's "description (patterns);;...".
    // Patterns separated by ";" become space-separated, and each pattern is
    // also offered in lower and upper case: Windows matches names without
    // regard to case, Linux file systems do not.
    static QString qtFilter(const QString& filter);

private:
    QPointer<QWidget> owner_;
};

}  // namespace qm
