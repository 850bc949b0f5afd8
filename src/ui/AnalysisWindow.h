#pragma once
// "文本分析": the sequence check page (its result goes to "校验结果") and the
// statistics page, over SequenceCheck and TextStatistics; "批量分析" opens
// "批量字符统计". Both pages measure the whole document or, with
// "仅选择的文本", the selection (an empty selection measures the empty text).

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "tools/SequenceCheck.h"
#include "tools/TextStatistics.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;

namespace qm {

class EditorAccess;
class SettingsStore;
class UserPrompt;
class TallyWindow;
namespace toolui {
class TextBox;
}

// "校验结果": one row per line, the range, every row's number and the missing numbers.
class SequenceResultWindow : public QWidget {
    Q_OBJECT
public:
    explicit SequenceResultWindow(QWidget* parent = nullptr);
    // Replaces the rows, or adds them with "追加".
    void showRows(const std::vector<SequenceLine>& rows, bool append);
    const std::vector<SequenceLine>& rows() const { return rows_; }
    const SequenceReport& report() const { return report_; }

    QTableWidget& table() { return *table_; }
    QLineEdit& rangeBox() { return *range_; }
    toolui::TextBox& sequenceBox() { return *sequence_; }
    toolui::TextBox& missingBox() { return *missing_; }
    QLabel& missingCount() { return *missingCount_; }

private:
    std::vector<SequenceLine> rows_;
    SequenceReport report_;
    QTableWidget* table_ = nullptr;
    QLineEdit* range_ = nullptr;
    toolui::TextBox* sequence_ = nullptr;
    toolui::TextBox* missing_ = nullptr;
    QLabel* missingCount_ = nullptr;
};

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    AnalysisWindow(EditorAccess& editor, const SettingsStore& settings, UserPrompt& prompt, QWidget* parent = nullptr);

    // "开始分析" on the page shown.
    void analyse();
    void runSequenceCheck();
    void runStatistics();
    // "批量分析".
    TallyWindow* openTally();
    // The statistics page; it runs at once when the text is small enough.
    void showStatisticsPage();

    SequenceOptions options() const;
    SequenceResultWindow* resultWindow() { return result_; }

    QTabWidget& pages() { return *pages_; }
    QCheckBox& selectionOnly() { return *selectionOnly_; }
    toolui::TextBox& exceptionsBox() { return *exceptions_; }
    QRadioButton& customRule() { return *custom_; }
    QCheckBox& ruleABox() { return *ruleA_; }
    QComboBox& ruleADirection() { return *ruleADirection_; }
    QComboBox& ruleAGroup() { return *ruleAGroup_; }
    QCheckBox& ruleBBox() { return *ruleB_; }
    QComboBox& ruleBMarker() { return *ruleBMarker_; }
    QComboBox& ruleBSide() { return *ruleBSide_; }
    QCheckBox& appendBox() { return *append_; }
    QLabel& totalLabel() { return *total_; }
    QLabel& visibleLabel() { return *visible_; }
    QLineEdit& countString(int i) { return *countStrings_[static_cast<size_t>(i)]; }
    QLabel& countLabel(int i) { return *countLabels_[static_cast<size_t>(i)]; }
    QCheckBox& zipBox() { return *zip_; }
    QLabel& sizeLabel(int form, int unit) { return *sizeLabels_[static_cast<size_t>(form * 3 + unit)]; }
    QFrame& bar(int form) { return *bars_[static_cast<size_t>(form)]; }
    // Whether ZIP sizes are still being computed.
    bool zipPending() const { return zipWatcher_.isRunning(); }

signals:
    // The statistics page shows the figures of its last run (ZIP sizes included).
    void statisticsShown();

private:
    void showSizes(const TextSizes& plain, const TextSizes& shown, bool zipped);
    std::string measuredText() const;
    void refreshCounts();
    void enableRules();

    EditorAccess& editor_;
    const SettingsStore& settings_;
    UserPrompt& prompt_;
    QPointer<SequenceResultWindow> result_;
    QPointer<TallyWindow> tally_;
    std::string lastText_;
    // ZIP sizes are computed away from the window's thread: deflating three
    // forms of a 10 MiB text takes seconds.
    QFutureWatcher<TextSizes> zipWatcher_;
    TextSizes zipPlain_;

    QTabWidget* pages_ = nullptr;
    QCheckBox* selectionOnly_ = nullptr;
    toolui::TextBox* exceptions_ = nullptr;
    QRadioButton* automatic_ = nullptr;
    QRadioButton* custom_ = nullptr;
    QCheckBox* ruleA_ = nullptr;
    QComboBox* ruleADirection_ = nullptr;
    QComboBox* ruleAGroup_ = nullptr;
    QCheckBox* ruleB_ = nullptr;
    QComboBox* ruleBMarker_ = nullptr;
    QComboBox* ruleBSide_ = nullptr;
    QCheckBox* append_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* visible_ = nullptr;
    std::array<QLineEdit*, 4> countStrings_{};
    std::array<QLabel*, 4> countLabels_{};
    QCheckBox* zip_ = nullptr;
    std::array<QLabel*, 9> sizeLabels_{};
    std::array<QFrame*, 3> bars_{};
};

}  // namespace qm
