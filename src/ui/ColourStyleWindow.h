#pragma once
// "着色语言设置": edits the style table in memory (every change at once),
// and config.xml's tab width and line-number colours.
// "应用" applies without saving; "保存配置" writes config.xml and
// stylers.xml, applies and closes; "取消" closes, leaving the table's
// changes in memory until the next load.

#include <QWidget>
#include <optional>

#include "preview/ColouringFiles.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace qm {

class CodeColourer;
class UserPrompt;

class ColourStyleWindow : public QWidget {
    Q_OBJECT
public:
    ColourStyleWindow(CodeColourer& colourer, UserPrompt& prompt, QWidget* parent = nullptr);

    QTreeWidget& lexers() { return *lexers_; }
    QTreeWidget& styles() { return *styles_; }
    // The selected style of the table, or nothing.
    StyleRecord* selectedStyle();
    void setForeground(int colour);
    void setBackground(int colour);
    void setFontName(const QString& face);
    void setFontSize(int points);
    void setFontStyleBit(int bit, bool on);
    ColouringConfig configFromFields() const;

    void applyChanges();  // "应用"
    void saveAndClose();  // "保存配置"

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillLexers();
    void fillStyles();
    void showStyle();
    void showConfig(const ColouringConfig& config);

    CodeColourer& colourer_;
    UserPrompt& prompt_;
    QTreeWidget* lexers_;
    QTreeWidget* styles_;
    QPushButton* foreground_;
    QPushButton* background_;
    QComboBox* font_;
    QSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QSpinBox* indents_;
    QCheckBox* useIndents_;
    QPushButton* lineForeground_;
    QPushButton* lineBackground_;
    ColouringConfig config_;
    bool filling_ = false;
};

}  // namespace qm
