#pragma once
// The bar under the editor: the save encoding, byte-order mark and line-break
// kind, the path box with rename and compress, view switches, the statistics
// line, the line jump and the save button. A view of DocumentSession.

#include <QTimer>
#include <QWidget>
#include <functional>

#include "document/StatusLineStatistics.h"
#include "ui/SkinPictures.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qm {

struct InterfaceSkin;
class DocumentSession;
class EditorAccess;
class SettingsStore;

class BottomBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> quit;                // finish mode after a successful save
        std::function<void()> reopenWithEncoding;  // "&Q 重新指定当前文档编码"
    };

    BottomBar(DocumentSession& document, EditorAccess& editor, SettingsStore& settings, Actions actions,
              QWidget* parent = nullptr);

    // Shows the document's state (encoding, mark, path).
    void refresh();

    // The six-shortcut encoding switches (Shift+F1/F2/F3).
    void selectEncoding(int encodingValue);

    // The statistics line as shown (UTF-8), for tests.
    QString statisticsText() const;
    void refreshStatistics();

    // Background and text colours, the bar's two picture bands, the save
    // button's pictures and the button row's faces and size from the skin's
    // 底部窗口 and 底部窗口AN; the default look for nullptr.
    void applySkin(const InterfaceSkin* skin);

    // The rows the bar's three groups take: 1 on a wide window, 2 or 3 on
    // a narrow one (a 1024 px screen, a window beside another).
    int rows() const { return rows_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildEncodingMenu();
    void arrange(int rows);
    int rowsFor(int width) const;
    void saveClicked();
    void jumpToLine();

    DocumentSession& document_;
    EditorAccess& editor_;
    SettingsStore& settings_;
    Actions actions_;

    QGridLayout* grid_ = nullptr;
    QWidget* encodingGroup_ = nullptr;  // encoding and line breaks
    QWidget* pathGroup_ = nullptr;      // path, rename, compress
    QWidget* viewGroup_ = nullptr;      // view switches, statistics, line jump, save
    int rows_ = 0;
    QComboBox* encodings_ = nullptr;
    QToolButton* encodingIcon_ = nullptr;
    QLabel* encodingLabel_ = nullptr;
    QMenu* encodingMenu_ = nullptr;
    QComboBox* lineBreaks_ = nullptr;
    QLabel* lineBreakLabel_ = nullptr;
    QLineEdit* path_ = nullptr;
    QToolButton* rename_ = nullptr;
    QToolButton* compress_ = nullptr;
    QToolButton* save_ = nullptr;
    QCheckBox* lineNumbers_ = nullptr;
    QCheckBox* lineEnds_ = nullptr;
    QCheckBox* whitespace_ = nullptr;
    QCheckBox* statistics_ = nullptr;
    QLabel* statisticsLine_ = nullptr;
    QLineEdit* lineJump_ = nullptr;
    QTimer statisticsTimer_;
    StatusLineStatisticsTracker tracker_;
    SkinBand topBand_;     // 顶部底图1–3: a strip along the bar's top edge
    SkinBand bottomBand_;  // 底部底图1–3: the rest of the bar
};

}  // namespace qm
