/*
 * Builds the manual colouring window around a shared CodeColourer. The language list's row is cast
 * straight to CodeLanguage, so the order of codeLanguageListTexts must match the enum's order.
 * "着色" or a double click applies the selected row, and the two setting boxes write through the
 * colourer as soon as they are toggled. The style window is created on first use and tracked by a
 * QPointer; when it emits closed, the selected language is applied again so its edits show.
 */
#include "ui/CodeColourerWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "ui/CodeColouringFeature.h"
#include "ui/ColourStyleWindow.h"

namespace qm {

namespace {

// Gives the control the caption as both accessible name and object name, so it can be found by its
// caption.
template <typename Control>
Control* named(Control* control, const QString& caption) {
    control->setAccessibleName(caption);
    control->setObjectName(caption);
    return control;
}

}  // namespace

CodeColourerWindow::CodeColourerWindow(CodeColourer& colourer, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), colourer_(colourer), prompt_(prompt) {
    setWindowTitle(uiText("简易代码着色器"));
    languages_ = named(new QListWidget(this), uiText("着色语言"));
    for (const std::string& text : codeLanguageListTexts()) languages_->addItem(QString::fromStdString(text));
    // The list opens on the row of the language the colourer already has in use.
    languages_->setCurrentRow(static_cast<int>(colourer.language()));

    auto* colourButton = named(new QPushButton(uiText("着色"), this), uiText("着色"));
    keepBackground_ = named(new QCheckBox(uiText("不改变配色背景"), this), uiText("不改变配色背景"));
    // The box starts checked regardless of the colourer's own keepBackground().
    keepBackground_->setChecked(true);

    auto* settings = new QGroupBox(uiText("设置"), this);
    autoColour_ = named(new QCheckBox(uiText("自动使用代码着色"), settings), uiText("自动使用代码着色"));
    menuEntry_ = named(new QCheckBox(uiText("菜单中加入代码着色选项"), settings), uiText("菜单中加入代码着色选项"));
    // The boxes are set before their toggled signals are connected below, so this initial state is
    // not written back to setting.ini.
    autoColour_->setChecked(colourer.options().autoColour);
    menuEntry_->setChecked(colourer.options().menuEntry);
    auto* stylesButton = named(new QPushButton(uiText("着色语言设置"), settings), uiText("着色语言设置"));
    auto* group = new QVBoxLayout(settings);
    group->addWidget(autoColour_);
    group->addWidget(menuEntry_);
    group->addWidget(stylesButton);

    auto* row = new QHBoxLayout;
    row->addWidget(colourButton);
    row->addWidget(keepBackground_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(languages_);
    layout->addLayout(row);
    layout->addWidget(settings);

    connect(colourButton, &QPushButton::clicked, this, &CodeColourerWindow::colour);
    connect(languages_, &QListWidget::itemDoubleClicked, this, &CodeColourerWindow::colour);
    // Each box writes its key of setting.ini at once; the editor menu reads
    // the second each time it opens.
    connect(autoColour_, &QCheckBox::toggled, this, [this](bool on) { colourer_.setAutoColour(on); });
    connect(menuEntry_, &QCheckBox::toggled, this, [this](bool on) { colourer_.setMenuEntry(on); });
    connect(stylesButton, &QPushButton::clicked, this, &CodeColourerWindow::openStyles);
}

void CodeColourerWindow::colour() {
    // currentRow() is -1 when nothing is selected; clamping makes that the first row.
    const int row = std::max(0, languages_->currentRow());
    // The tables are read on first use; the menu and opening a document read them again.
    colourer_.apply(static_cast<CodeLanguage>(row), keepBackground_->isChecked(), false);
}

ColourStyleWindow* CodeColourerWindow::styleWindow() {
    // Null until the style window is first opened, and null again once it deletes itself on close.
    return styles_.data();
}

void CodeColourerWindow::openStyles() {
    // The style window deletes itself on close and the QPointer then reads null, so a fresh window
    // is built the next time.
    if (!styles_) {
        styles_ = new ColourStyleWindow(colourer_, prompt_, this);
        // reload is false, so the language is applied from the tables in memory that the style
        // window edited, not from the files again.
        connect(styles_, &ColourStyleWindow::closed, this, [this] {
            const int row = std::max(0, languages_->currentRow());
            colourer_.apply(static_cast<CodeLanguage>(row), keepBackground_->isChecked(), false);
        });
    }
    styles_->show();
    styles_->raise();
}

}  // namespace qm
