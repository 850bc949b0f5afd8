/*
 * Counts how often each line of the strings box occurs in the editor's whole text or its
 * selection, and shows a count per line plus found and total labels. It can also sort both boxes
 * by count and build a report in a child window. Saved string lists are managed through an
 * editable combo box whose items mix table names with save, delete and new commands. The last
 * typed table name is kept in the combo's "tableName" property, so a command picked afterwards
 * knows which table to act on. refreshTables rebuilds the item list from disk whenever a command
 * changes it.
 */
#include "ui/TallyWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/DataRoot.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "tools/ToolText.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;
using toolui::TextBox;
using toolui::u8;

TallyWindow::TallyWindow(EditorAccess& editor, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), prompt_(prompt), tables_(DataRoot::userData() / "常用批量统计表") {
    setWindowTitle(QStringLiteral("批量字符统计"));
    strings_ = new TextBox(QStringLiteral("字符（每行一个）："), this);
    counts_ = new TextBox(QStringLiteral("结果："), this);
    table_ = named(new QComboBox(this), QStringLiteral("常用批量统计表:"));
    table_->setEditable(true);
    // NoInsert keeps typed text out of the item list, so the items only ever come from
    // tables_.entries().
    table_->setInsertPolicy(QComboBox::NoInsert);
    selectionOnly_ = named(new QCheckBox(QStringLiteral("仅选择的文本"), this), QStringLiteral("仅选择的文本"));
    found_ = named(new QLabel(this), QStringLiteral("个存在"));
    total_ = named(new QLabel(this), QStringLiteral("总数"));
    auto* countButton = named(new QPushButton(QStringLiteral("统计"), this), QStringLiteral("统计"));
    auto* reportButton = named(new QPushButton(QStringLiteral("生成报告"), this), QStringLiteral("生成报告"));
    auto* tools = new QToolBar(this);
    QAction* sort = tools->addAction(QStringLiteral("↓"));
    sort->setToolTip(QStringLiteral("按次数排序"));
    sort->setText(QStringLiteral("按次数排序"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(tools, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("常用批量统计表:"), this), 1, 0);
    grid->addWidget(table_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("字符（每行一个）："), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("结果："), this), 2, 1);
    grid->addWidget(strings_, 3, 0);
    grid->addWidget(counts_, 3, 1);
    grid->addWidget(found_, 4, 0);
    grid->addWidget(total_, 4, 1);
    grid->addWidget(selectionOnly_, 5, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(countButton);
    buttons->addWidget(reportButton);
    grid->addLayout(buttons, 5, 1);

    connect(countButton, &QPushButton::clicked, this, &TallyWindow::count);
    connect(reportButton, &QPushButton::clicked, this, &TallyWindow::report);
    connect(sort, &QAction::triggered, this, &TallyWindow::sortByCount);
    connect(table_, &QComboBox::textActivated, this, &TallyWindow::chooseTable);
    // A typed name is the table that "[保存当前]" and "[删除当前]" act on.
    connect(table_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string entry = u8(text);
        // Commands are skipped so that picking one, which puts its text in the box, does not
        // overwrite the remembered table name.
        if (entry != TallyTable::kNew && entry != TallyTable::kSave && entry != TallyTable::kDelete)
            table_->setProperty("tableName", text);
    });
    refreshTables(QString());
}

void TallyWindow::refreshTables(const QString& current) {
    // The combo box's own signals are blocked while it is emptied and refilled, so the rebuild is
    // not taken as a user choice.
    table_->blockSignals(true);
    table_->clear();
    for (const std::string& entry : tables_.entries()) table_->addItem(q(entry));
    // No item is selected and the box shows `current`, which is empty after "new" or a delete, and
    // is the table name after a save.
    table_->setCurrentIndex(-1);
    table_->setEditText(current);
    table_->blockSignals(false);
}

void TallyWindow::count() {
    const std::string text(selectionOnly_->isChecked() ? editor_.selectedTextUtf8() : editor_.wholeTextUtf8());
    // The result is kept in last_, and both labels are filled from it.
    last_ = CharacterTally::count(strings_->textUtf8(), text);
    counts_->setTextUtf8(last_.countsText());
    found_->setText(q(last_.foundText()));
    total_->setText(q(last_.totalText()));
}

void TallyWindow::sortByCount() {
    std::string list = strings_->textUtf8();
    std::string counts = counts_->textUtf8();
    // When the sort reports false, both boxes are left exactly as they were.
    if (!CharacterTally::sortByCount(list, counts)) return;
    strings_->setTextUtf8(list);
    counts_->setTextUtf8(counts);
}

QWidget* TallyWindow::report() {
    // The report window is built once as a tool child of this window, and later calls reuse it
    // while the QPointer still holds it.
    if (!report_) {
        report_ = new QWidget(this, Qt::Tool);
        report_->setWindowTitle(QStringLiteral("结果"));
        auto* box = new TextBox(QStringLiteral("结果"), report_);
        box->setReadOnly(true);
        (new QVBoxLayout(report_))->addWidget(box);
        report_->resize(420, 480);
    }
    // The report reads the counts as the boxes show them now.
    TallyResult shown;
    // Each counts line is read back as an integer. For example, the lines "3", "0" and "2" give
    // counts {3,0,2}, found 2 and total 5, so hand-edited counts end up in the report.
    for (std::string_view n : tooltext::splitLines(counts_->textUtf8())) {
        const long long value = tooltext::readInteger(n);
        shown.counts.push_back(value);
        // The comparison adds 1 for each line with a positive count.
        shown.found += value > 0;
        shown.total += value;
    }
    // The report window holds one TextBox, and findChild returns it.
    report_->findChild<TextBox*>()->setTextUtf8(
        CharacterTally::report(u8(table_->currentText()), strings_->textUtf8(), shown));
    report_->show();
    report_->raise();
    return report_;
}

void TallyWindow::chooseTable(const QString& entry) {
    const std::string choice = u8(entry);
    // "New" empties the strings box and clears the table box text.
    if (choice == TallyTable::kNew) {
        strings_->clear();
        refreshTables(QString());
        return;
    }
    if (choice == TallyTable::kSave || choice == TallyTable::kDelete) {
        // The name is what the box held before the command was picked.
        const QString name = table_->property("tableName").toString();
        const std::string nameUtf8 = u8(name);
        if (choice == TallyTable::kSave) {
            switch (tables_.save(nameUtf8, strings_->textUtf8())) {
                case TallyTable::SaveOutcome::Saved:
                    break;
                case TallyTable::SaveOutcome::NoName:
                    prompt_.message(utf8ToAnsi(TallyTable::noNameMessage()), utf8ToAnsi(TallyTable::noNameTitle()));
                    break;
                case TallyTable::SaveOutcome::WriteFailed:
                    prompt_.message(utf8ToAnsi(TallyTable::writeFailedMessage()),
                                    utf8ToAnsi(TallyTable::writeFailedTitle()));
                    break;
            }
        } else if (!name.isEmpty() &&
                   prompt_.confirm(utf8ToAnsi(TallyTable::deleteQuestion(nameUtf8)), ConfirmLayout::OkCancel,
                                   utf8ToAnsi(TallyTable::deleteTitle())) == ConfirmResult::Ok) {
            tables_.remove(nameUtf8);
            refreshTables(QString());
            table_->setProperty("tableName", QString());
            return;
        }
        // After a save or a cancelled delete, the list is rebuilt so a newly saved table appears.
        // The command text in the box is replaced by the table name.
        refreshTables(name);
        return;
    }
    // A plain name is remembered and its table is loaded. An empty load leaves the strings box as
    // it was, and the count runs again either way.
    table_->setProperty("tableName", entry);
    const std::string list = tables_.load(choice);
    if (!list.empty()) strings_->setTextUtf8(list);
    count();
}

}  // namespace qm
