/*
 * Builds the regex wizard window and keeps its two lists, result box and part builder in step. The
 * preset list comes from wizardPresets() and the user list from the rows that user_ loads; picking
 * a row copies its expression and name into the result box and caption. The part builder's buttons
 * insert fragments at the part box's cursor, and built() joins that text with the count box
 * through quantified(). "插入↓" puts that built text into the result box, while "保存" appends it to
 * the user file. Every user-row edit changes userRows_, then saveUserRows() writes the file and
 * reloads both lists. Export only reaches a target once openFor() has set one.
 */
#include "ui/RegexWizardWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

// Converts between std::string and QString as UTF-8 in both directions; u() is the inverse of q().
QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
std::string u(const QString& text) {
    return text.toStdString();
}

// Gives each button an accessible name equal to its caption; callers may override it, as the
// backslash and dot buttons do below.
QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAccessibleName(caption);
    return b;
}

// An empty optional makes every caller below return without changing a row or the file.
std::optional<std::string> ask(UserPrompt& prompt, const char* question, const char* title, const std::string& now) {
    return prompt.input(question, title, now);
}

}  // namespace

// Qt::Tool makes the wizard a tool window owned by the given parent.
RegexWizardWindow::RegexWizardWindow(std::filesystem::path userFile, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool), user_(std::move(userFile)), prompt_(prompt) {
    setWindowTitle(QStringLiteral("正则表达式向导"));
    auto* layout = new QVBoxLayout(this);

    auto* lists = new QHBoxLayout;
    auto* presetBox = new QVBoxLayout;
    const QString presetTitle = QStringLiteral("预置的正则表达式  (VBScript.RegExp)");
    presetBox->addWidget(new QLabel(presetTitle, this));
    presets_ = new QListWidget(this);
    presets_->setAccessibleName(presetTitle);
    presetBox->addWidget(presets_);
    auto* userBox = new QVBoxLayout;
    userBox->addWidget(new QLabel(QStringLiteral("用户正则"), this));
    users_ = new QListWidget(this);
    users_->setAccessibleName(QStringLiteral("用户正则"));
    // A custom menu policy is needed so the customContextMenuRequested handler below can build the
    // user-row menu.
    users_->setContextMenuPolicy(Qt::CustomContextMenu);
    userBox->addWidget(users_);
    lists->addLayout(presetBox);
    lists->addLayout(userBox);
    layout->addLayout(lists);

    caption_ = new QLabel(this);
    caption_->setAccessibleName(QStringLiteral("名称"));
    layout->addWidget(caption_);
    auto* resultRow = new QHBoxLayout;
    result_ = new QLineEdit(this);
    result_->setAccessibleName(QStringLiteral("正则表达式"));
    // The filter lets eventFilter() see double-clicks on the result box before QLineEdit handles
    // them.
    result_->installEventFilter(this);
    auto* exportButton = button(QStringLiteral("<<导出"), this);
    resultRow->addWidget(exportButton);
    resultRow->addWidget(result_);
    layout->addLayout(resultRow);

    auto* group = new QGroupBox(QStringLiteral("在这里创建表达式的一部分"), this);
    auto* grid = new QGridLayout(group);
    part_ = new QLineEdit(group);
    part_->setAccessibleName(QStringLiteral("在这里创建表达式的一部分"));
    grid->addWidget(part_, 0, 0, 1, 5);
    // Each pair is a button caption and the fragment inserted for it; the tooltip shows the
    // fragment, so clicking "数字↓" inserts "[0-9]" at the part box's cursor.
    const std::vector<std::pair<QString, QString>> inserts = {
        {QStringLiteral("Az 全体字母↓"), QStringLiteral("[A-z]")},
        {QStringLiteral("AZ 大写字母↓"), QStringLiteral("[A-Z]")},
        {QStringLiteral("az 小写字母↓"), QStringLiteral("[a-z]")},
        {QStringLiteral("中文字符↓"), QStringLiteral("[\\u4e00-\\u9fa5]")},
        {QStringLiteral("数字↓"), QStringLiteral("[0-9]")},
        {QStringLiteral("标准字符↓"), QStringLiteral("\\w")},
        {QStringLiteral("换行符↓"), QStringLiteral("\\n")},
        {QStringLiteral("\\"), QStringLiteral("\\\\")},
        {QStringLiteral("."), QStringLiteral("\\.")},
    };
    // Places the buttons five to a row from grid row 1, so the nine inserts fill row 1 and four
    // columns of row 2 (index 7 goes to row 1+7/5=2, column 7%5=2), leaving row 3 for the other
    // types.
    int index = 0;
    for (const auto& [caption, text] : inserts) {
        auto* b = button(caption, group);
        // These two captions are single symbols, so they get spoken names instead.
        if (caption == QStringLiteral("\\")) b->setAccessibleName(QStringLiteral("反斜杠"));
        if (caption == QStringLiteral(".")) b->setAccessibleName(QStringLiteral("点"));
        b->setToolTip(text);
        // The init-capture copies each fragment into its own lambda, so every button keeps its own
        // text after the loop ends.
        connect(b, &QPushButton::clicked, this, [this, text = text] { insertIntoPart(text); });
        grid->addWidget(b, 1 + index / 5, index % 5);
        ++index;
    }
    otherTypes_ = new QComboBox(group);
    otherTypes_->setAccessibleName(QStringLiteral("其他类型"));
    // Each item shows the row name and stores the expression as item data; the "其他类型↓" button
    // inserts that data, not the name.
    for (const WizardRow& row : wizardOtherTypes()) otherTypes_->addItem(q(row.name), q(row.expression));
    auto* other = button(QStringLiteral("其他类型↓"), group);
    connect(other, &QPushButton::clicked, this, [this] { insertIntoPart(otherTypes_->currentData().toString()); });
    grid->addWidget(otherTypes_, 3, 0, 1, 3);
    grid->addWidget(other, 3, 3);
    exclude_ = new QCheckBox(QStringLiteral("^排除"), group);
    exclude_->setAccessibleName(QStringLiteral("^排除"));
    // Both checking and unchecking rewrite the whole part box by passing its current text through
    // excludeParts() with the new state.
    connect(exclude_, &QCheckBox::toggled, this,
            [this](bool on) { part_->setText(q(excludeParts(u(part_->text()), on))); });
    grid->addWidget(exclude_, 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("出现次数:"), group), 4, 1);
    count_ = new QComboBox(group);
    // The box is editable so a count outside countChoices() can be typed; built() passes the text
    // as it stands to quantified().
    count_->setEditable(true);
    count_->setAccessibleName(QStringLiteral("出现次数:"));
    for (const std::string& choice : countChoices()) count_->addItem(q(choice));
    count_->setCurrentText(QStringLiteral("1"));
    grid->addWidget(count_, 4, 2);
    auto* insert = button(QStringLiteral("插入↓"), group);
    auto* save = button(QStringLiteral("保存"), group);
    grid->addWidget(insert, 4, 3);
    grid->addWidget(save, 4, 4);
    layout->addWidget(group);

    connect(exportButton, &QPushButton::clicked, this, &RegexWizardWindow::exportResult);
    connect(insert, &QPushButton::clicked, this, &RegexWizardWindow::insertBuilt);
    connect(save, &QPushButton::clicked, this, &RegexWizardWindow::saveBuilt);
    // A cleared list reports row -1; the bounds check ignores that, and choose() ignores separator
    // rows.
    connect(presets_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(wizardPresets().size())) choose(wizardPresets()[row]);
    });
    // A double-click chooses a preset and exports it at once, skipping separator rows.
    connect(presets_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int row = presets_->row(item);
        if (row < 0 || wizardPresets()[row].separator()) return;
        choose(wizardPresets()[row]);
        exportResult();
    });
    connect(users_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(userRows_.size())) choose(userRows_[row]);
    });
    // The menu acts on the current row, not the row under the pointer; rename, edit and delete are
    // disabled when no row is current.
    connect(users_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = users_->currentRow();
        QMenu menu(QStringLiteral("用户正则操作"), this);
        menu.addAction(QStringLiteral("新建"), this, [this] { newUserRow(); });
        const bool onRow = row >= 0;
        menu.addAction(QStringLiteral("重命名"), this, [this, row] { renameUserRow(row); })->setEnabled(onRow);
        menu.addAction(QStringLiteral("编辑"), this, [this, row] { editUserRow(row); })->setEnabled(onRow);
        menu.addAction(QStringLiteral("删除"), this, [this, row] { deleteUserRow(row); })->setEnabled(onRow);
        // exec() blocks until the menu closes, so a menu living on the stack outlives its actions.
        menu.exec(users_->viewport()->mapToGlobal(at));
    });
    resize(560, 520);
}

// Replaces any earlier target. The lists are reloaded on each open, so changes to the user file
// show up.
void RegexWizardWindow::openFor(std::function<void(const QString&)> exportTo) {
    exportTo_ = std::move(exportTo);
    fillLists();
    show();
    raise();
    activateWindow();
}

// userRows_ is replaced by what the file holds, so it always matches the user list row for row.
void RegexWizardWindow::fillLists() {
    presets_->clear();
    for (const WizardRow& row : wizardPresets()) presets_->addItem(q(row.name));
    userRows_ = user_.load();
    users_->clear();
    for (const WizardRow& row : userRows_) users_->addItem(q(row.name));
}

QString RegexWizardWindow::result() const {
    return result_->text();
}
void RegexWizardWindow::setResult(const QString& expression) {
    result_->setText(expression);
}

// A separator row leaves the result box and caption unchanged.
void RegexWizardWindow::choose(const WizardRow& row) {
    if (row.separator()) return;
    result_->setText(q(row.expression));
    caption_->setText(q(row.name));
}

// QLineEdit::insert replaces any selected text, then places the fragment at the cursor.
void RegexWizardWindow::insertIntoPart(const QString& text) {
    part_->insert(text);
}

QString RegexWizardWindow::built() const {
    return q(quantified(u(part_->text()), u(count_->currentText())));
}

// Inserts at the result box's cursor instead of replacing its text, so several built parts can be
// chained.
void RegexWizardWindow::insertBuilt() {
    result_->insert(built());
}

void RegexWizardWindow::saveBuilt() {
    // A failed write is silent; the list shows what the file holds.
    user_.appendBuilt(u(built()));
    // The reload shows the file's contents, including the appended row if the write succeeded.
    fillLists();
}

// Without a target set by openFor(), the export does nothing.
void RegexWizardWindow::exportResult() {
    if (exportTo_) exportTo_(result_->text());
}

// The whole vector is written back, then the selection is restored by index rather than by row
// content.
void RegexWizardWindow::saveUserRows() {
    user_.save(userRows_);
    const int row = users_->currentRow();
    fillLists();
    users_->setCurrentRow(row);
}

void RegexWizardWindow::newUserRow() {
    // The name is asked for first, then the expression; cancelling either question adds nothing.
    const auto name = ask(prompt_, "输入一个名称", "新建", {});
    if (!name) return;
    const auto expression = ask(prompt_, "输入一个正则表达式", "新建", {});
    if (!expression) return;
    // The new row goes to the end, so after saving it appears last in the user list.
    userRows_.push_back({*name, *expression});
    saveUserRows();
}

void RegexWizardWindow::renameUserRow(int row) {
    if (row < 0 || row >= static_cast<int>(userRows_.size())) return;
    const auto name = ask(prompt_, "输入一个名称", "重命名", userRows_[row].name);
    if (!name) return;
    userRows_[row].name = *name;
    saveUserRows();
}

void RegexWizardWindow::editUserRow(int row) {
    if (row < 0 || row >= static_cast<int>(userRows_.size())) return;
    const auto expression = ask(prompt_, "编辑正则表达式", "编辑", userRows_[row].expression);
    if (!expression) return;
    userRows_[row].expression = *expression;
    saveUserRows();
}

void RegexWizardWindow::deleteUserRow(int row) {
    if (row < 0 || row >= static_cast<int>(userRows_.size())) return;
    const std::string message = utf8ToAnsi("删除 " + userRows_[row].name);
    // The row is erased only if the user answers Ok to the confirmation.
    if (prompt_.confirm(message, ConfirmLayout::OkCancel, ansiLiteral("删除确认")) != ConfirmResult::Ok) return;
    userRows_.erase(userRows_.begin() + row);
    saveUserRows();
}

// Returning true consumes the double-click, so QLineEdit's own double-click handling does not run
// after the clear.
bool RegexWizardWindow::eventFilter(QObject* watched, QEvent* event) {
    // Double-clicking the result box clears it.
    if (watched == result_ && event->type() == QEvent::MouseButtonDblClick) {
        result_->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qm
