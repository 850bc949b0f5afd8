/*
 * A tool window that deletes itself on close and turns a template into numbered copies through
 * BatchGenerator. Any change to the template, count or type goes to inputsChanged. It asks whether
 * live generation is allowed, shows the answer in the title, and generates only when live response
 * is also on. insert() either puts the output in place of the editor's selection or merges it into
 * every line of the whole text.
 */
#include "ui/BatchWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "base/LineBreaks.h"
#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;
using toolui::TextBox;
using toolui::u8;

BatchWindow::BatchWindow(EditorAccess& editor, ClipboardPort& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), clipboard_(clipboard) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(q(BatchGenerator::title(true)));
    // 225 / 255 is about 0.88 opacity.
    setWindowOpacity(225.0 / 255.0);

    template_ = new TextBox(QStringLiteral("模板"), this);
    // The selection is read once, when the window opens; later selections do not reach it.
    template_->setTextUtf8(editor_.selectedTextUtf8());
    auto* placeholder = named(new QPushButton(QStringLiteral("插入批量节点"), this), QStringLiteral("插入批量节点"));
    auto* paste = named(new QPushButton(QStringLiteral("粘贴"), this), QStringLiteral("粘贴"));
    // The filter catches Ctrl+Q in the template box, as handled in eventFilter.
    template_->installEventFilter(this);

    count_ = named(new QComboBox(this), QStringLiteral("数量："));
    // The count is editable, so any typed text goes to BatchGenerator as it stands, not only the
    // three listed values.
    count_->setEditable(true);
    count_->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("40")});
    type_ = named(new QComboBox(this), QStringLiteral("类型："));
    for (BatchType t :
         {BatchType::Number, BatchType::PaddedNumber, BatchType::ChineseNumerals, BatchType::FinancialNumerals})
        type_->addItem(q(BatchGenerator::typeCaption(t)));
    // An editable type box can hold text that matches no caption; typeFromCaption gets that text
    // unchanged.
    type_->setEditable(true);

    output_ = new TextBox(QStringLiteral("输出"), this);
    generateButton_ = named(new QPushButton(QStringLiteral("批量化"), this), QStringLiteral("批量化"));
    auto* insertButton = named(new QPushButton(QStringLiteral("<< 插入"), this), QStringLiteral("<< 插入"));
    merge_ = named(new QCheckBox(QStringLiteral("追加"), this), QStringLiteral("追加"));
    behind_ = named(new QRadioButton(QStringLiteral("每行末"), this), QStringLiteral("每行末"));
    front_ = named(new QRadioButton(QStringLiteral("每行首"), this), QStringLiteral("每行首"));
    // "每行末" is the default, and both choices stay disabled until "追加" is ticked (see the toggled
    // handler below).
    behind_->setChecked(true);
    behind_->setEnabled(false);
    front_->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(template_, 0, 0, 1, 4);
    grid->addWidget(placeholder, 1, 0);
    grid->addWidget(paste, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("数量："), this), 2, 0);
    grid->addWidget(count_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("类型："), this), 2, 2);
    grid->addWidget(type_, 2, 3);
    grid->addWidget(generateButton_, 3, 0, 1, 4);
    grid->addWidget(output_, 4, 0, 1, 4);
    auto* insertRow = new QHBoxLayout;
    insertRow->addWidget(insertButton);
    insertRow->addWidget(merge_);
    insertRow->addWidget(behind_);
    insertRow->addWidget(front_);
    grid->addLayout(insertRow, 5, 0, 1, 4);

    connect(placeholder, &QPushButton::clicked, this, &BatchWindow::insertPlaceholder);
    connect(paste, &QPushButton::clicked, this, [this] { template_->setTextUtf8(clipboard_.text()); });
    connect(template_, &QPlainTextEdit::textChanged, this, &BatchWindow::inputsChanged);
    connect(count_, &QComboBox::currentTextChanged, this, &BatchWindow::inputsChanged);
    connect(type_, &QComboBox::currentTextChanged, this, &BatchWindow::inputsChanged);
    connect(generateButton_, &QPushButton::clicked, this, &BatchWindow::generate);
    connect(insertButton, &QPushButton::clicked, this, &BatchWindow::insert);
    connect(merge_, &QCheckBox::toggled, this, [this](bool on) {
        behind_->setEnabled(on);
        front_->setEnabled(on);
    });
    // Sets the title for the starting inputs; live_ starts false, so nothing is generated yet.
    inputsChanged();
}

void BatchWindow::generate() {
    // repaint() paints the ▽ mark at once, because generation runs on this thread and a queued
    // update would only show after the text is reset.
    generateButton_->setText(QStringLiteral("批量化▽"));
    generateButton_->repaint();
    const std::string output = BatchGenerator::generate(template_->textUtf8(), u8(count_->currentText()),
                                                        BatchGenerator::typeFromCaption(u8(type_->currentText())));
    output_->setTextUtf8(output);
    generateButton_->setText(QStringLiteral("批量化"));
}

// With "追加" unticked, the selection is replaced; with it ticked, the whole document text is
// rebuilt.
void BatchWindow::insert() {
    const std::string output = output_->textUtf8();
    if (!merge_->isChecked()) {
        // The copies' line breaks become the document's own.
        editor_.replaceSelectionUtf8(linebreaks::convert(output, editor_.lineBreak()));
        return;
    }
    // A checked "每行末" merges the output at each line's end; otherwise it goes at each line's
    // start.
    editor_.setTextUtf8(BatchGenerator::mergeIntoLines(editor_.wholeTextUtf8(), output, behind_->isChecked()));
}

void BatchWindow::insertPlaceholder() {
    // The placeholder goes in at the template's cursor, and focus returns there so typing can
    // continue.
    template_->insertPlainText(q(BatchGenerator::kPlaceholder));
    template_->setFocus();
}

void BatchWindow::setLiveResponse(bool on) {
    live_ = on;
    inputsChanged();
}

void BatchWindow::inputsChanged() {
    const std::string templ = template_->textUtf8();
    const bool allowed = BatchGenerator::liveAllowed(templ, u8(count_->currentText()));
    setWindowTitle(q(BatchGenerator::title(allowed)));
    // A template or count that liveAllowed rejects only changes the title; "批量化" still generates
    // it by hand.
    if (allowed && live_) generate();
}

bool BatchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == template_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must equal Control exactly, so Ctrl+Shift+Q is not caught and passes
        // through.
        if (key->key() == Qt::Key_Q && key->modifiers() == Qt::ControlModifier) {
            insertPlaceholder();
            // Returning true consumes the key, so the template box never receives it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BatchWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is built on each right-click and lives on the stack, so the action and its
    // connection go away once exec returns.
    QMenu menu(this);
    QMenu* preferences = menu.addMenu(QStringLiteral("偏好"));
    QAction* live = preferences->addAction(QStringLiteral("实时响应"));
    live->setCheckable(true);
    // The check mark mirrors live_; toggling it calls setLiveResponse, which also runs
    // inputsChanged at once.
    live->setChecked(live_);
    connect(live, &QAction::toggled, this, &BatchWindow::setLiveResponse);
    menu.exec(event->globalPos());
}

}  // namespace qm
