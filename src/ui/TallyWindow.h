#pragma once
// "批量字符统计" over CharacterTally and TallyTable: the strings
// ("字符（每行一个）："), their counts ("结果："), "统计", the sort by count,
// "生成报告" into the window "结果", the table box "常用批量统计表:" and
// "仅选择的文本".

#include <QPointer>
#include <QWidget>

#include "tools/CharacterTally.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace qm {

class EditorAccess;
class UserPrompt;
namespace toolui {
class TextBox;
}

class TallyWindow : public QWidget {
    Q_OBJECT
public:
    // The tables live in UserData/常用批量统计表.
    TallyWindow(EditorAccess& editor, UserPrompt& prompt, QWidget* parent = nullptr);

    void count();  // "统计"
    void sortByCount();
    QWidget* report();  // "生成报告": the window "结果"
    // A choice of the table box: a command or a table's name.
    void chooseTable(const QString& entry);

    toolui::TextBox& stringsBox() { return *strings_; }
    toolui::TextBox& countsBox() { return *counts_; }
    QComboBox& tableBox() { return *table_; }
    QCheckBox& selectionOnly() { return *selectionOnly_; }
    QLabel& foundLabel() { return *found_; }
    QLabel& totalLabel() { return *total_; }

private:
    void refreshTables(const QString& current);

    EditorAccess& editor_;
    UserPrompt& prompt_;
    TallyTable tables_;
    TallyResult last_;
    toolui::TextBox* strings_ = nullptr;
    toolui::TextBox* counts_ = nullptr;
    QComboBox* table_ = nullptr;
    QCheckBox* selectionOnly_ = nullptr;
    QLabel* found_ = nullptr;
    QLabel* total_ = nullptr;
    QPointer<QWidget> report_;
};

}  // namespace qm
