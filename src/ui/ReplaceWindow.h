#pragma once
// The replace window "替换" over ReplaceWindowModel: page "single" (find,
// replacement, one by one, fill, the regex toggle and wizard, "搜索",
// "开始替换", two history menus) and page "list" (line pairs, variables,
// the common tables, "互换").

#include <QWidget>
#include <functional>

#include "search/ReplaceWindowModel.h"
#include "ui/BackgroundScan.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qm {

class ReplaceWindow : public QWidget {
    Q_OBJECT
public:
    using WizardOpener = std::function<void(std::function<void(const QString&)>)>;
    ReplaceWindow(ReplaceTarget& target, const IniFile& habits, UserPrompt& prompt, std::filesystem::path tablesFolder,
                  WizardOpener openWizard, QWidget* parent = nullptr);

    void present();
    ReplaceWindowModel& model() { return model_; }
    QTabWidget* pages() const { return pages_; }
    QLineEdit* findBox() const { return find_; }
    QLineEdit* replacementBox() const { return replacement_; }
    QPlainTextEdit* findListBox() const { return findList_; }
    QPlainTextEdit* replacementListBox() const { return replacementList_; }
    QComboBox* tableBox() const { return tables_; }
    QCheckBox* regexBox() const { return regex_; }
    // The line under the pages: progress of a running replace-all, or why
    // the last one changed nothing.
    QLabel* statusLine() const { return status_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Replace-all scans run here, off the window's thread.
    BackgroundScan& scan() { return scan_; }

    void start();
    void startList();
    void search();
    void chooseTable(const QString& entry);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runJob(std::optional<ReplaceWindowModel::Job> job);
    void takeFields();
    void showFields();
    void rebuildTables();
    void showHistory(QToolButton* button, bool findList);

    ReplaceWindowModel model_;
    QTabWidget* pages_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLineEdit* replacement_ = nullptr;
    QToolButton* findHistory_ = nullptr;
    QToolButton* replacementHistory_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* oneByOne_ = nullptr;
    QCheckBox* fill_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QPushButton* wizard_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* start_ = nullptr;
    QPlainTextEdit* findList_ = nullptr;
    QPlainTextEdit* replacementList_ = nullptr;
    QCheckBox* listMatchCase_ = nullptr;
    QCheckBox* listRegex_ = nullptr;
    QPushButton* listWizard_ = nullptr;
    QCheckBox* variables_ = nullptr;
    QComboBox* tables_ = nullptr;
    QPushButton* startList_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
    BackgroundScan scan_;
    bool abandoned_ = false;  // closed while its replace-all ran
};

}  // namespace qm
