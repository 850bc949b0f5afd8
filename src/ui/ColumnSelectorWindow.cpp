/*
 * Builds the "高级文本选择" tool window and ties its controls to a ColumnSelector model. Each run copies
 * the controls into the model through readControls, lets the model work on the editor's selection,
 * then shows the model's side text in the side editor; "<<导出" likewise reads the controls before
 * the model writes to the editor. Runs are started by left-button releases on the watched viewport
 * while "启用" is checked, and by changes of "列数:" while the mode is the column one. The "列数:" box
 * and the slider mirror each other, each updating the other only when their values differ.
 */
#include "ui/ColumnSelectorWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "tools/ToolText.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;
using toolui::TextBox;
using toolui::u8;

ColumnSelectorWindow::ColumnSelectorWindow(EditorAccess& editor, ClipboardPort& clipboard, QWidget* editorViewport,
                                           QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), clipboard_(clipboard), viewport_(editorViewport) {
    setWindowTitle(QStringLiteral("高级文本选择"));
    enabled_ = named(new QCheckBox(QStringLiteral("启用"), this), QStringLiteral("启用"));
    enabled_->setChecked(true);
    mode_ = named(new QComboBox(this), QStringLiteral("模式"));
    mode_->setEditable(true);
    for (auto m : {ColumnSelector::Mode::Sync, ColumnSelector::Mode::Collect, ColumnSelector::Mode::Column})
        mode_->addItem(q(ColumnSelector::modeCaption(m)));
    separate_ = named(new QCheckBox(QStringLiteral("分隔"), this), QStringLiteral("分隔"));
    columns_ = named(new QComboBox(this), QStringLiteral("列数:"));
    columns_->setEditable(true);
    columns_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The box lists 1 to 3 but starts by showing "6", the slider's starting value, so the two
    // controls agree from the start.
    columns_->setEditText(QStringLiteral("6"));
    slider_ = named(new QSlider(Qt::Vertical, this), QStringLiteral("列数:"));
    // The range bounds only the slider; the box accepts any text, and a value outside 1..200
    // leaves the slider where it was.
    slider_->setRange(1, 200);
    slider_->setValue(6);
    fit_ = named(new QCheckBox(QStringLiteral("窗口自适应"), this), QStringLiteral("窗口自适应"));
    side_ = new TextBox(QStringLiteral("侧边编辑框"), this);
    auto* exportButton = named(new QPushButton(QStringLiteral("<<导出"), this), QStringLiteral("<<导出"));
    auto* copyButton = named(new QPushButton(QStringLiteral("复制"), this), QStringLiteral("复制"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(enabled_, 0, 0);
    grid->addWidget(mode_, 0, 1);
    grid->addWidget(separate_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("列数:"), this), 0, 3);
    grid->addWidget(columns_, 0, 4);
    grid->addWidget(fit_, 0, 5);
    grid->addWidget(side_, 1, 0, 1, 6);
    grid->addWidget(slider_, 1, 6);
    grid->addWidget(exportButton, 2, 0, 1, 2);
    grid->addWidget(copyButton, 2, 4, 1, 2);

    connect(exportButton, &QPushButton::clicked, this, &ColumnSelectorWindow::exportColumn);
    connect(copyButton, &QPushButton::clicked, this, &ColumnSelectorWindow::copy);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // The text is set only when it differs, so the box's handler does not run again for a
        // value it already shows; in the column mode, moving the slider therefore also starts a
        // run through that handler.
        if (columns_->currentText() != QString::number(value)) columns_->setEditText(QString::number(value));
    });
    connect(columns_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const long long value = tooltext::readInteger(u8(text));
        // Typing "250" leaves the slider unchanged because it is out of range. The blocker stops
        // the slider's handler from writing the box back while the user is editing it.
        if (value >= slider_->minimum() && value <= slider_->maximum() && value != slider_->value()) {
            const QSignalBlocker block(slider_);
            slider_->setValue(static_cast<int>(value));
        }
        // A change of "列数:" runs the column mode again.
        if (ColumnSelector::modeFromCaption(u8(mode_->currentText())) == ColumnSelector::Mode::Column) runOnSelection();
    });
    // Without a viewport, no mouse release drives the tool, and runs come only from the controls
    // and from runOnSelection.
    if (viewport_) viewport_->installEventFilter(this);
    resize(420, 320);
}

void ColumnSelectorWindow::readControls() {
    model_.enabled = enabled_->isChecked();
    model_.mode = ColumnSelector::modeFromCaption(u8(mode_->currentText()));
    model_.separate = separate_->isChecked();
    // The count is taken from the box text, not from the slider, so a typed value outside the
    // slider's range still reaches the model.
    model_.columnCount = tooltext::readInteger(u8(columns_->currentText()));
    model_.side = side_->textUtf8();
}

void ColumnSelectorWindow::runOnSelection() {
    readControls();
    // When the model reports no run, the side editor and the window size stay as they were.
    if (!model_.run(editor_)) return;
    side_->setTextUtf8(model_.side);
    if (model_.mode == ColumnSelector::Mode::Collect)
        side_->verticalScrollBar()->setValue(side_->verticalScrollBar()->maximum());
    if (fit_->isChecked() && model_.mode == ColumnSelector::Mode::Sync && parentWidget()) {
        // The width is measured over the whole side text as one line, in the side editor's font,
        // and fitted against the parent's width; the height is kept.
        const int textWidth = QFontMetrics(side_->font()).horizontalAdvance(q(model_.side));
        resize(ColumnSelector::fittedWidth(textWidth, parentWidget()->width()), height());
    }
}

void ColumnSelectorWindow::exportColumn() {
    readControls();
    model_.exportTo(editor_);
}

void ColumnSelectorWindow::copy() {
    // This copies what the side editor holds now, including the user's own edits, rather than
    // model_.side.
    clipboard_.setText(side_->textUtf8());
}

bool ColumnSelectorWindow::eventFilter(QObject* watched, QEvent* event) {
    // A filter runs before the viewport handles the event, so the run sees the selection as it
    // stands before the editor processes this release.
    if (watched == viewport_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && enabled_->isChecked())
        runOnSelection();
    // The release is not consumed; the base filter's result is returned, so the editor still
    // receives it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace qm
