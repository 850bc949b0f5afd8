#pragma once
// The wizard "正则表达式向导" over the regex tools of src/search: the preset
// and user lists, the result box, the part builder, and "<<导出" into the
// field that opened it (or the editor's selection, as the built-in
// extension "正则向导").

#include <QWidget>
#include <functional>
#include <vector>

#include "search/RegexTools.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace qm {

class UserPrompt;

class RegexWizardWindow : public QWidget {
    Q_OBJECT
public:
    // `userFile`: UserData/ReUser.txt. The prompt asks the user-list questions.
    RegexWizardWindow(std::filesystem::path userFile, UserPrompt& prompt, QWidget* parent = nullptr);

    // Opens (or raises) the wizard for a new target; both lists are refilled.
    void openFor(std::function<void(const QString&)> exportTo);

    QString result() const;
    void setResult(const QString& expression);
    QLineEdit* partBox() const { return part_; }
    const std::vector<WizardRow>& userRows() const { return userRows_; }

    // The user-list menu's actions ("用户正则操作").
    void newUserRow();
    void renameUserRow(int row);
    void editUserRow(int row);
    void deleteUserRow(int row);
    void exportResult();
    // "插入↓" and "保存".
    void insertBuilt();
    void saveBuilt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void choose(const WizardRow& row);
    void insertIntoPart(const QString& text);
    QString built() const;
    void saveUserRows();

    UserExpressions user_;
    UserPrompt& prompt_;
    std::function<void(const QString&)> exportTo_;
    std::vector<WizardRow> userRows_;
    QListWidget* presets_ = nullptr;
    QListWidget* users_ = nullptr;
    QLabel* caption_ = nullptr;
    QLineEdit* result_ = nullptr;
    QLineEdit* part_ = nullptr;
    QComboBox* otherTypes_ = nullptr;
    QCheckBox* exclude_ = nullptr;
    QComboBox* count_ = nullptr;
};

}  // namespace qm
