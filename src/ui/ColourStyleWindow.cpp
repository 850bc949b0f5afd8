/*
 * Edits the colouring tables held by the CodeColourer's CodeColouringFiles in place. The left tree
 * lists lexers, the middle tree lists the selected lexer's styles, and the fields on the right
 * show the selected style, writing each change straight into its StyleRecord. The config group
 * (indent and line-number colours) is kept apart in config_ and takes effect only on "应用" or
 * "保存配置". filling_ marks when showStyle is pushing a record into the fields, so the fields' change
 * signals do not write back. The window deletes itself on close, emitting closed first.
 */
#include "ui/ColourStyleWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "ui/CodeColourerWindow.h"
#include "ui/CodeColouringFeature.h"
#include "ui/ColourRef.h"

namespace qm {

namespace {

template <typename Control>
Control* named(Control* control, const QString& caption) {
    control->setAccessibleName(caption);
    control->setObjectName(caption);
    return control;
}

// The colour is stored as a property on the button, and swatchColour reads it back; for the
// line-number swatches the button is the only place the value lives until configFromFields.
void paintSwatch(QPushButton* button, int colour) {
    button->setProperty("colourRef", colour);
    // The number on the swatch in black or white, whichever reads on it
    // (black on a black foreground colour could not be read).
    const QColor shown = colourFromRef(colour);
    // Weighted lightness from 0 to 255: pure blue (16711680) gives 114*255/1000 = 29, so white
    // text; yellow (0x00FFFF) gives 886*255/1000 = 225, so black text.
    const int lightness = (shown.red() * 299 + shown.green() * 587 + shown.blue() * 114) / 1000;
    button->setStyleSheet(
        QString("background-color: %1; color: %2;").arg(shown.name(), lightness < 128 ? "#ffffff" : "#000000"));
    // The caption is the decimal colour value, e.g. 16711680 for pure blue.
    button->setText(QString::number(colour));
}

int swatchColour(const QPushButton* button) {
    // A button whose property was never set reads as 0, which is black.
    return button->property("colourRef").toInt();
}

}  // namespace

ColourStyleWindow::ColourStyleWindow(CodeColourer& colourer, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), colourer_(colourer), prompt_(prompt) {
    setWindowTitle(uiText("着色语言设置"));
    // Each close deletes the window, so any QPointer that holds it becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    // The tables are loaded here if nothing has loaded them yet, so the trees are not empty on
    // first open.
    if (!colourer_.files().loaded()) colourer_.files().load(prompt_);

    lexers_ = named(new QTreeWidget(this), uiText("语言"));
    lexers_->setHeaderLabel(uiText("语言"));
    styles_ = named(new QTreeWidget(this), uiText("样式"));
    styles_->setHeaderLabel(uiText("样式"));

    foreground_ = named(new QPushButton(this), uiText("前景色："));
    background_ = named(new QPushButton(this), uiText("背景色："));
    font_ = named(new QComboBox(this), uiText("字体："));
    font_->setEditable(true);
    // The default-font marker is the first entry, ahead of the installed families.
    font_->addItem(QString::fromUtf8(kDefaultFontMarker.data(), static_cast<int>(kDefaultFontMarker.size())));
    font_->addItems(QFontDatabase::families());
    size_ = named(new QSpinBox(this), uiText("大小："));
    // setValue clamps a record's size outside 1–96 when it is shown; filling_ keeps that clamped
    // value from being written back.
    size_->setRange(1, 96);
    bold_ = named(new QCheckBox(uiText("粗体"), this), uiText("粗体"));
    italic_ = named(new QCheckBox(uiText("斜体"), this), uiText("斜体"));
    underline_ = named(new QCheckBox(uiText("下斜线"), this), uiText("下斜线"));

    auto* styleForm = new QFormLayout;
    styleForm->addRow(uiText("前景色："), foreground_);
    styleForm->addRow(uiText("背景色："), background_);
    styleForm->addRow(uiText("字体："), font_);
    styleForm->addRow(uiText("大小："), size_);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(bold_);
    boxes->addWidget(italic_);
    boxes->addWidget(underline_);
    styleForm->addRow(boxes);

    auto* configGroup = new QGroupBox(uiText("配置"), this);
    indents_ = named(new QSpinBox(configGroup), uiText("缩进宽度："));
    indents_->setRange(1, 32);
    useIndents_ = named(new QCheckBox(uiText("是否自动缩进"), configGroup), uiText("是否自动缩进"));
    lineForeground_ = named(new QPushButton(configGroup), uiText("行号前景色："));
    lineBackground_ = named(new QPushButton(configGroup), uiText("行号背景色："));
    auto* configForm = new QFormLayout(configGroup);
    configForm->addRow(uiText("缩进宽度："), indents_);
    configForm->addRow(useIndents_);
    configForm->addRow(uiText("行号前景色："), lineForeground_);
    configForm->addRow(uiText("行号背景色："), lineBackground_);

    auto* apply = named(new QPushButton(uiText("应用"), this), uiText("应用"));
    auto* save = named(new QPushButton(uiText("保存配置"), this), uiText("保存配置"));
    auto* cancel = named(new QPushButton(uiText("取消"), this), uiText("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* trees = new QHBoxLayout;
    trees->addWidget(lexers_);
    trees->addWidget(styles_);
    auto* right = new QVBoxLayout;
    right->addLayout(styleForm);
    right->addWidget(configGroup);
    trees->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(trees);
    layout->addLayout(buttons);

    // The dialog opens on the button's current colour; cancelling returns an invalid colour and
    // nothing is stored.
    auto pick = [this](QPushButton* button, auto store) {
        const QColor chosen = QColorDialog::getColor(colourFromRef(swatchColour(button)), this);
        if (chosen.isValid()) store(refFromColour(chosen));
    };
    // The style swatches go through setForeground and setBackground, which write the record; the
    // line-number swatches below only repaint, and are read back later by configFromFields.
    connect(foreground_, &QPushButton::clicked, this,
            [=, this] { pick(foreground_, [this](int c) { setForeground(c); }); });
    connect(background_, &QPushButton::clicked, this,
            [=, this] { pick(background_, [this](int c) { setBackground(c); }); });
    connect(lineForeground_, &QPushButton::clicked, this,
            [=, this] { pick(lineForeground_, [this](int c) { paintSwatch(lineForeground_, c); }); });
    connect(lineBackground_, &QPushButton::clicked, this,
            [=, this] { pick(lineBackground_, [this](int c) { paintSwatch(lineBackground_, c); }); });
    // The combo box is editable, so every change to its text, typed or chosen, writes the face
    // into the selected style.
    connect(font_, &QComboBox::currentTextChanged, this, [this](const QString& face) {
        if (!filling_) setFontName(face);
    });
    connect(size_, &QSpinBox::valueChanged, this, [this](int points) {
        if (!filling_) setFontSize(points);
    });
    connect(bold_, &QCheckBox::toggled, this, [this](bool on) {
        // The bits 1, 2 and 4 match the masks showStyle reads.
        if (!filling_) setFontStyleBit(1, on);
    });
    connect(italic_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) setFontStyleBit(2, on);
    });
    connect(underline_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) setFontStyleBit(4, on);
    });
    // Changing the lexer refills the style list, which selects its first style and so shows it.
    connect(lexers_, &QTreeWidget::currentItemChanged, this, [this] { fillStyles(); });
    connect(styles_, &QTreeWidget::currentItemChanged, this, [this] { showStyle(); });
    connect(apply, &QPushButton::clicked, this, &ColourStyleWindow::applyChanges);
    connect(save, &QPushButton::clicked, this, &ColourStyleWindow::saveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // Filled after the connections, so selecting the first lexer also fills its styles and shows
    // the first one.
    fillLexers();
    // A config.xml that cannot be read shows ColouringConfig's defaults.
    showConfig(colourer_.files().readConfig(prompt_).value_or(ColouringConfig{}));
}

void ColourStyleWindow::fillLexers() {
    lexers_->clear();
    for (const LexerRecord& lexer : colourer_.files().styles().lexers) {
        auto* item = new QTreeWidgetItem(
            lexers_, {QString::fromStdString(lexer.descUtf8.empty() ? lexer.name : lexer.descUtf8)});
        item->setData(0, Qt::UserRole, QString::fromStdString(lexer.name));
    }
    // Selecting the first lexer fires currentItemChanged, which calls fillStyles.
    if (lexers_->topLevelItemCount() > 0) lexers_->setCurrentItem(lexers_->topLevelItem(0));
}

void ColourStyleWindow::fillStyles() {
    // Clearing can change the current item; showStyle then finds no style and does nothing.
    styles_->clear();
    QTreeWidgetItem* current = lexers_->currentItem();
    if (!current) return;
    // The lexer is looked up by its stored name, not by the displayed text.
    const LexerRecord* lexer = colourer_.files().styles().find(current->data(0, Qt::UserRole).toString().toStdString());
    if (!lexer) return;
    for (const StyleRecord& style : lexer->styles)
        new QTreeWidgetItem(styles_, {QString::fromStdString(style.nameUtf8)});
    if (styles_->topLevelItemCount() > 0) styles_->setCurrentItem(styles_->topLevelItem(0));
}

StyleRecord* ColourStyleWindow::selectedStyle() {
    QTreeWidgetItem* lexerItem = lexers_->currentItem();
    QTreeWidgetItem* styleItem = styles_->currentItem();
    if (!lexerItem || !styleItem) return nullptr;
    LexerRecord* lexer = colourer_.files().styles().find(lexerItem->data(0, Qt::UserRole).toString().toStdString());
    // A style's row is its index in lexer->styles, since fillStyles adds them in that order; the
    // bounds check returns null when the list and the record disagree.
    const int place = styles_->indexOfTopLevelItem(styleItem);
    if (!lexer || place < 0 || place >= static_cast<int>(lexer->styles.size())) return nullptr;
    // The pointer points into the lexer's style vector and stays valid only while that vector is
    // unchanged, e.g. not across a reload of the tables.
    return &lexer->styles[static_cast<std::size_t>(place)];
}

void ColourStyleWindow::showStyle() {
    const StyleRecord* style = selectedStyle();
    if (!style) return;
    // Set for the whole update, so the change signals of the fields below do not write back into
    // the record.
    filling_ = true;
    paintSwatch(foreground_, style->foreground);
    paintSwatch(background_, style->background);
    // A face not in the list still shows, as the editable combo's text.
    font_->setCurrentText(QString::fromStdString(style->fontUtf8));
    size_->setValue(style->fontSize);
    // fontStyle is a bit set: 1 bold, 2 italic, 4 underline.
    bold_->setChecked(style->fontStyle & 1);
    italic_->setChecked(style->fontStyle & 2);
    underline_->setChecked(style->fontStyle & 4);
    filling_ = false;
}

void ColourStyleWindow::setForeground(int colour) {
    if (StyleRecord* style = selectedStyle()) style->foreground = colour;
    // The swatch is repainted even with no style selected; the colour then lives only on the
    // button.
    paintSwatch(foreground_, colour);
}

void ColourStyleWindow::setBackground(int colour) {
    if (StyleRecord* style = selectedStyle()) style->background = colour;
    paintSwatch(background_, colour);
}

void ColourStyleWindow::setFontName(const QString& face) {
    if (StyleRecord* style = selectedStyle()) style->fontUtf8 = face.toStdString();
}

void ColourStyleWindow::setFontSize(int points) {
    if (StyleRecord* style = selectedStyle()) style->fontSize = points;
}

void ColourStyleWindow::setFontStyleBit(int bit, bool on) {
    if (StyleRecord* style = selectedStyle())
        style->fontStyle = on ? (style->fontStyle | bit) : (style->fontStyle & ~bit);
}

void ColourStyleWindow::showConfig(const ColouringConfig& config) {
    // config_ holds the last config shown, applied or saved.
    config_ = config;
    indents_->setValue(config.indentsSize);
    useIndents_->setChecked(config.useIndentsSize);
    paintSwatch(lineForeground_, config.lineForeground);
    paintSwatch(lineBackground_, config.lineBackground);
}

ColouringConfig ColourStyleWindow::configFromFields() const {
    // Brace initialisation fills ColouringConfig's members in declaration order, so this list must
    // follow it: indents, flag, then the background swatch before the foreground swatch.
    return {indents_->value(), useIndents_->isChecked(), swatchColour(lineBackground_), swatchColour(lineForeground_)};
}

void ColourStyleWindow::applyChanges() {
    config_ = configFromFields();
    // Applies without writing any file; applyConfig first reapplies the current language, so
    // edited styles held in memory show as well.
    colourer_.applyConfig(config_);
}

void ColourStyleWindow::saveAndClose() {
    config_ = configFromFields();
    // Writes config.xml, then the style tables, applies the config, and closes, which deletes the
    // window.
    colourer_.files().writeConfig(config_, prompt_);
    colourer_.files().saveStyles(prompt_);
    colourer_.applyConfig(config_);
    close();
}

void ColourStyleWindow::closeEvent(QCloseEvent* event) {
    // closed is emitted before the base handling, on every close including "取消"; the colourer
    // window reapplies the selected language when it arrives.
    emit closed();
    QWidget::closeEvent(event);
}

}  // namespace qm
