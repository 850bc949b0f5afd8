#pragma once
// The "全局设置" window: a non-modal dialog whose tabs show the controls of
// the settings window's form. It binds each widget to its field and calls
// the model's actions; the window's logic lives in SettingsWindowModel.

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "settings/SettingsWindowModel.h"

class QComboBox;
class QFormLayout;

namespace qm {

struct ShellIntegration;

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    // The ports and hooks are the model's (see SettingsWindowModel); the
    // store, prompt and file dialogs must outlive the window.
    // `habits`: where "按内容识别编码" is kept (nullptr: HabitStore::global()).
    SettingsWindow(SettingsStore& store, UserPrompt& prompt, FileDialogPort& files, SettingsWindowHooks hooks,
                   QWidget* parent = nullptr, const HabitStore* habits = nullptr);

    // Loads the settings into the window (SettingsWindowModel::open) and shows it.
    void openWindow();

    SettingsWindowModel& model() { return model_; }

    // "返回", Esc and the title bar's close button: SettingsWindowModel::back.
    void reject() override;
    ~SettingsWindow() override;

    // "关联系统右键菜单...": the context-menu tool; "文件关联..." right-clicked:
    // the association tool; left-clicked: the default-programs settings.
    QDialog* openContextMenuTool();
    QDialog* openFileAssociationTool();

private:
    QWidget* generalPage();
    QWidget* fontPage(SettingKey bold, SettingKey face, SettingKey size, std::initializer_list<SettingKey> colours,
                      std::initializer_list<SettingKey> more);
    QWidget* appearancePage();
    QWidget* encodingPage();
    QWidget* page(std::initializer_list<SettingKey> keys);
    QWidget* shortcutsPage();
    QWidget* buttonRow();

    // One row of a form: a check box alone, or the control with its caption.
    void addRow(QFormLayout* form, SettingKey key);
    QWidget* control(SettingKey key);
    QWidget* checkBox(SettingKey key);
    QWidget* fixedList(SettingKey key);
    QWidget* integerList(SettingKey key);
    QWidget* textBox(SettingKey key);
    QWidget* signatureBox();
    QWidget* fontBox(SettingKey key);
    QWidget* colourButton(SettingKey key);
    QWidget* codePageList();
    QWidget* uiSkinList();
    QWidget* colourSchemeBox();
    QWidget* textSchemeBox();
    static bool isListCommand(QComboBox* box, const QString& text);
    // After a scheme list's entry: the lists are filled again when a file
    // was written or deleted, the controls are shown again in any case.
    void afterListChoice(bool listChanged);
    QWidget* schemeSlider(int which);

    // `refresh` fills a control from the form; it runs on every showForm().
    void bind(std::function<void()> refresh) { refreshers_.push_back(std::move(refresh)); }
    // True while controls are filled from the form: their change signals
    // then must not write back.
    bool filling() const { return filling_; }
    void showForm();
    void refreshControls();
    void afterAction(SettingsOutcome outcome);

    SettingsWindowModel model_;
    UserPrompt& prompt_;
    FileDialogPort& files_;
    std::unique_ptr<ShellIntegration> shell_;
    ShellIntegration& shell();
    std::vector<std::function<void()>> refreshers_;
    bool filling_ = false;
    QComboBox* schemeBox_ = nullptr;
    QComboBox* uiSkinBox_ = nullptr;
    QComboBox* textSchemeBox_ = nullptr;
};

}  // namespace qm
