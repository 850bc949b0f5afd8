#pragma once
// "拖放文件转换" over DropConverter: the target encoding, "高级" with the
// source encoding, safe mode, the drop area and the counter.

#include <QWidget>
#include <filesystem>
#include <vector>

#include "tools/DropConverter.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace qm {

class SettingsStore;
class UserPrompt;

class DropConverterWindow : public QWidget {
    Q_OBJECT
public:
    DropConverterWindow(const SettingsStore& settings, UserPrompt& prompt, QWidget* parent = nullptr);
    void present();
    // A drop on the window's area: every file converted, then the summary shown.
    DropConverter::Report convert(const std::vector<std::filesystem::path>& files);

    QComboBox* targetBox() const { return target_; }
    QComboBox* sourceBox() const { return source_; }
    QCheckBox* advancedBox() const { return advanced_; }
    QCheckBox* safeModeBox() const { return safeMode_; }
    QLabel* counter() const { return counter_; }

private:
    const SettingsStore& settings_;
    UserPrompt& prompt_;
    DropConverter converter_;
    QComboBox* target_ = nullptr;
    QCheckBox* advanced_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    QComboBox* source_ = nullptr;
    QCheckBox* safeMode_ = nullptr;
    QLabel* counter_ = nullptr;
};

}  // namespace qm
