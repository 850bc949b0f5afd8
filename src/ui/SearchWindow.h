#pragma once
// The search window "搜索文本" over SearchWindowModel: the pattern box with
// its history menu, "区分大小写", "正则表达式" and the wizard button, "搜索",
// "搜索全部" into a result list whose rows are computed as they are shown.

#include <QAbstractTableModel>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "search/SearchWindowModel.h"
#include "ui/BackgroundScan.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace qm {

class ClipboardPort;

// The five columns of "搜索全部", one row per hit; cells are made when asked.
class SearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setResults(SearchResults results);
    const SearchResults& results() const { return results_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SearchResults results_;
};

class SearchWindow : public QWidget {
    Q_OBJECT
public:
    // `openWizard` opens the wizard with a function that writes into the pattern box.
    SearchWindow(SearchTarget& target, const IniFile& habits, std::function<int()> largeFileThresholdKiB,
                 ClipboardPort& clipboard, std::function<void(std::function<void(const QString&)>)> openWizard,
                 QWidget* parent = nullptr);

    // Opening: pattern from the selection, whole pattern selected.
    void present();
    SearchWindowModel& model() { return model_; }
    QLineEdit* patternBox() const { return pattern_; }
    QLabel* counter() const { return counter_; }
    QPushButton* searchAllButton() const { return searchAll_; }
    // "取消": shown while "搜索全部" runs.
    QPushButton* cancelButton() const { return cancel_; }
    // "搜索全部" runs here, off the window's thread.
    BackgroundScan& scan() { return scan_; }
    QTableView* resultList() const { return results_; }
    SearchResultsModel& resultsModel() { return resultsModel_; }

    void search();
    // "搜索全部": starts the scan; the list and the counter fill when it ends.
    void searchAll();
    void copyColumn(int column);
    // The history button's menu, built from Habit.ini each time.
    void showHistoryMenu();
    // The wizard's "<<导出": in place of the pattern box's selection.
    void insertPattern(const QString& expression);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Every change of the pattern box, typed or not (history, wizard, a
    // screen reader or an on-screen keyboard setting the text).
    void patternChanged(const QString& text);
    void copyCell(SearchResults::Column column);

    SearchWindowModel model_;
    ClipboardPort& clipboard_;
    QLineEdit* pattern_ = nullptr;
    QToolButton* history_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QPushButton* wizard_ = nullptr;
    QPushButton* searchAll_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTableView* results_ = nullptr;
    QLabel* counter_ = nullptr;
    SearchResultsModel resultsModel_;
    bool grown_ = false;
    BackgroundScan scan_;
    std::shared_ptr<std::atomic<size_t>> hitsSoFar_;
};

}  // namespace qm
