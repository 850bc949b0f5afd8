#pragma once
// "文本组合" over LineCombiner: the pages "合并", "切割", "排序" and "拆分",
// each with its inputs, "导入" (the whole document), "粘贴", a preview, and
// an export that honours "覆盖" and "到剪切板"; "实时响应" in the
// right-click menu "偏好" re-runs the page's action on every edit.

#include <QWidget>
#include <functional>
#include <string>

#include "tools/LineCombiner.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace qm {

class ClipboardPort;
class EditorAccess;
namespace toolui {
class TextBox;
}

class LineCombinerWindow : public QWidget {
    Q_OBJECT
public:
    enum Page { Merge, Cut, Sort, Split };

    LineCombinerWindow(EditorAccess& editor, ClipboardPort& clipboard, QWidget* parent = nullptr);

    // The page's action ("合并", "切割", "排序", "拆分"): fills its preview.
    void run(Page page);
    // The page's export ("<< … 导出 (插入)").
    void exportPage(Page page);
    void setLiveResponse(bool on) { live_ = on; }
    // Sorting a text this large runs away from the window's thread, the
    // pages disabled meanwhile, so the window keeps answering.
    static constexpr size_t kBackgroundSortBytes = 256 * 1024;
    bool busy() const { return busy_; }
    bool liveResponse() const { return live_; }

    QTabWidget& pages() { return *pages_; }
    // Inputs and previews, for tests and the accessibility tree.
    toolui::TextBox& mergeFirst() { return *mergeA_; }
    toolui::TextBox& mergeSecond() { return *mergeB_; }
    QComboBox& mergeSeparator() { return *mergeSeparator_; }
    toolui::TextBox& cutInput() { return *cutInput_; }
    QRadioButton& cutBySeparator() { return *cutBySeparator_; }
    QLineEdit& cutSeparator() { return *cutSeparator_; }
    QComboBox& cutCount() { return *cutCount_; }
    QComboBox& cutSide() { return *cutSide_; }
    QComboBox& cutPart() { return *cutPart_; }
    toolui::TextBox& sortInput() { return *sortInput_; }
    QCheckBox& sortReverseLines() { return *reverseLines_; }
    QCheckBox& sortLines() { return *sortLines_; }
    QCheckBox& sortReverseCharacters() { return *reverseCharacters_; }
    QCheckBox& sortPieces() { return *sortPieces_; }
    QLineEdit& pieceSeparator() { return *pieceSeparator_; }
    QComboBox& pivotMode() { return *pivotMode_; }
    QLineEdit& pivotSeparator() { return *pivotSeparator_; }
    QLineEdit& pivotPosition() { return *pivotPosition_; }
    QComboBox& pivotSide() { return *pivotSide_; }
    toolui::TextBox& splitInput() { return *splitInput_; }
    QCheckBox& splitEnabled() { return *splitEnabled_; }
    QRadioButton& splitByLength() { return *splitByLength_; }
    QLineEdit& splitLength() { return *splitLength_; }
    QLineEdit& splitLines() { return *splitLines_; }
    toolui::TextBox& preview(Page page) { return *previews_[page]; }
    toolui::TextBox& cutRightPreview() { return *cutRight_; }
    QCheckBox& overwrite(Page page) { return *overwrite_[page]; }
    QCheckBox& toClipboard(Page page) { return *toClipboard_[page]; }

signals:
    // The page's action or export has finished (at once, or after a background sort).
    void pageDone(int page);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* page(Page page, const QString& title, toolui::TextBox* input, const QString& actionCaption,
                  const QString& exportCaption, QWidget* options);
    void inputChanged(Page page);
    SortOptions sortOptions() const;
    CutResult cutResult() const;
    // The sort page's result handed to `done`, computed in the background when large.
    void sortThen(std::function<void(const std::string&)> done);
    void deliver(Page page, const std::string& result);

    EditorAccess& editor_;
    ClipboardPort& clipboard_;
    bool live_ = false;
    bool busy_ = false;
    QTabWidget* pages_ = nullptr;
    toolui::TextBox* mergeA_ = nullptr;
    toolui::TextBox* mergeB_ = nullptr;
    QComboBox* mergeSeparator_ = nullptr;
    toolui::TextBox* cutInput_ = nullptr;
    QRadioButton* cutBySeparator_ = nullptr;
    QLineEdit* cutSeparator_ = nullptr;
    QComboBox* cutCount_ = nullptr;
    QComboBox* cutSide_ = nullptr;
    QComboBox* cutPart_ = nullptr;
    QCheckBox* quickPreview_ = nullptr;
    toolui::TextBox* cutRight_ = nullptr;
    toolui::TextBox* sortInput_ = nullptr;
    QCheckBox* reverseLines_ = nullptr;
    QCheckBox* sortLines_ = nullptr;
    QCheckBox* reverseCharacters_ = nullptr;
    QCheckBox* sortPieces_ = nullptr;
    QLineEdit* pieceSeparator_ = nullptr;
    QComboBox* pivotMode_ = nullptr;
    QLineEdit* pivotSeparator_ = nullptr;
    QLineEdit* pivotPosition_ = nullptr;
    QComboBox* pivotSide_ = nullptr;
    toolui::TextBox* splitInput_ = nullptr;
    QCheckBox* splitEnabled_ = nullptr;
    QRadioButton* splitByLength_ = nullptr;
    QLineEdit* splitLength_ = nullptr;
    QLineEdit* splitLines_ = nullptr;
    toolui::TextBox* previews_[4] = {};
    QCheckBox* overwrite_[4] = {};
    QCheckBox* toClipboard_[4] = {};
};

}  // namespace qm
