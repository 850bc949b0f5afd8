#pragma once
// "文本编码预览" over EncodingPreviewList: dropped files with an icon for
// their encoding and the four previews, the four conversion buttons, safe
// mode, and the list's menu ("刷新", "从列表移除 （&D）", "关于").

#include <QWidget>
#include <filesystem>
#include <vector>

#include "document/EncodingPreviewList.h"

class QCheckBox;
class QProgressBar;
class QTreeWidget;

namespace qm {

class SettingsStore;
class UserPrompt;

class EncodingPreviewWindow : public QWidget {
    Q_OBJECT
public:
    EncodingPreviewWindow(const SettingsStore& settings, UserPrompt& prompt, QWidget* parent = nullptr);
    void present();

    void fill(const std::vector<std::filesystem::path>& files);
    void refresh();
    void removeSelected();
    void convertAll(TextEncoding target);

    const EncodingPreviewList& list() const { return list_; }
    QTreeWidget* table() const { return table_; }
    QCheckBox* safeModeBox() const { return safeMode_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applySettings();
    void showRows();

    const SettingsStore& settings_;
    UserPrompt& prompt_;
    EncodingPreviewList list_;
    QTreeWidget* table_ = nullptr;
    QCheckBox* safeMode_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace qm
