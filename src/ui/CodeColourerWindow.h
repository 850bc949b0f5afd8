#pragma once
// "简易代码着色器": applies a language by hand, keeps the two habits of
// setting.ini and opens the style window.

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QListWidget;

namespace qm {

class CodeColourer;
class ColourStyleWindow;
class UserPrompt;

class CodeColourerWindow : public QWidget {
    Q_OBJECT
public:
    CodeColourerWindow(CodeColourer& colourer, UserPrompt& prompt, QWidget* parent = nullptr);

    QListWidget& languages() { return *languages_; }
    QCheckBox& keepBackground() { return *keepBackground_; }
    QCheckBox& autoColour() { return *autoColour_; }
    QCheckBox& menuEntry() { return *menuEntry_; }
    // "着色"
    void colour();
    // "着色语言设置": the style window, then the selected language again.
    void openStyles();
    ColourStyleWindow* styleWindow();

private:
    CodeColourer& colourer_;
    UserPrompt& prompt_;
    QListWidget* languages_;
    QCheckBox* keepBackground_;
    QCheckBox* autoColour_;
    QCheckBox* menuEntry_;
    QPointer<ColourStyleWindow> styles_;
};

}  // namespace qm
