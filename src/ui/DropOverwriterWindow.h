#pragma once
// "文件拖放替换" over DropOverwriter: the target on the left, the file whose
// bytes replace it on the right, and an arrow that bounces on success.

#include <QWidget>
#include <filesystem>
#include <vector>

#include "tools/DropConverter.h"

class QLabel;

namespace qm {

class UserPrompt;

class DropOverwriterWindow : public QWidget {
    Q_OBJECT
public:
    explicit DropOverwriterWindow(UserPrompt& prompt, QWidget* parent = nullptr);
    void present();
    void dropOnLeft(const std::vector<std::filesystem::path>& files);
    // True when the target was replaced; a failure is shown as "替换失败！".
    bool dropOnRight(const std::vector<std::filesystem::path>& files);

    const DropOverwriter& overwriter() const { return overwriter_; }
    QLabel* targetLabel() const { return targetName_; }

private:
    UserPrompt& prompt_;
    DropOverwriter overwriter_;
    QLabel* targetName_ = nullptr;
    QLabel* arrow_ = nullptr;
};

}  // namespace qm
