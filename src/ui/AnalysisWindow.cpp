/*
 * Provides two tool windows for text analysis. AnalysisWindow has a sequence-check page, whose
 * options feed SequenceCheck::run and whose rows go to a SequenceResultWindow created on first
 * use. Its statistics page counts characters, occurrences of four user strings and the text's size
 * in ANSI, UTF-8 and Unicode, optionally after zipping on a worker thread. Both pages measure
 * either the selection or the whole text from EditorAccess. SequenceResultWindow keeps the rows it
 * has been given and rebuilds its table and report from all of them on each call.
 */
#include "ui/AnalysisWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "editor/EditorAccess.h"
#include "settings/SettingsStore.h"
#include "tools/ToolText.h"
#include "ui/TallyWindow.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;
using toolui::TextBox;
using toolui::u8;

// ---- 校验结果

SequenceResultWindow::SequenceResultWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("校验结果"));
    // Four columns: line number, text, sequence and status; only the text column stretches.
    table_ = named(new QTableWidget(0, 4, this), QStringLiteral("校验结果"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("行号"), QStringLiteral("文本"), QStringLiteral("序号"), QStringLiteral("状态")});
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    range_ = named(new QLineEdit(this), QStringLiteral("数字排列从："));
    range_->setReadOnly(true);
    // The two TextBoxes and the range field are outputs only, filled from the report in showRows.
    sequence_ = new TextBox(QStringLiteral("序号"), this);
    sequence_->setReadOnly(true);
    missing_ = new TextBox(QStringLiteral("缺少的数"), this);
    missing_->setReadOnly(true);
    missingCount_ = named(new QLabel(this), QStringLiteral("缺少数："));

    auto* layout = new QGridLayout(this);
    layout->addWidget(table_, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("数字排列从："), this), 1, 0);
    layout->addWidget(range_, 1, 1, 1, 3);
    layout->addWidget(sequence_, 2, 0, 1, 2);
    layout->addWidget(missing_, 2, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("缺少数："), this), 3, 2);
    layout->addWidget(missingCount_, 3, 3);
    resize(640, 520);
}

// Unless appending, earlier rows are dropped. The report is then recomputed over every kept row,
// not only the new ones, and the table is rebuilt from scratch.
void SequenceResultWindow::showRows(const std::vector<SequenceLine>& rows, bool append) {
    if (!append) rows_.clear();
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    report_ = SequenceCheck::report(rows_);
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SequenceLine& row = rows_[i];
        const int r = static_cast<int>(i);
        table_->setItem(r, 0, new QTableWidgetItem(QString::number(row.lineNumber)));
        table_->setItem(r, 1, new QTableWidgetItem(q(row.text)));
        table_->setItem(r, 2, new QTableWidgetItem(QString::number(row.sequence)));
        // A negative sequence marks a line where no number was found, shown as 出错.
        table_->setItem(r, 3, new QTableWidgetItem(row.sequence < 0 ? QStringLiteral("出错") : QString()));
    }
    range_->setText(q(report_.rangeText()));
    sequence_->setTextUtf8(report_.sequenceText());
    missing_->setTextUtf8(report_.missingText());
    missingCount_->setText(QString::number(report_.missingCount));
    // Showing and raising on every call brings the window back to the front after each run.
    QWidget::show();
    raise();
}

// ---- 文本分析

AnalysisWindow::AnalysisWindow(EditorAccess& editor, const SettingsStore& settings, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), settings_(settings), prompt_(prompt) {
    setWindowTitle(QStringLiteral("文本分析"));
    pages_ = new QTabWidget(this);

    // The sequence check page.
    auto* check = new QWidget(pages_);
    exceptions_ = new TextBox(QStringLiteral("例外字符(每行一个):"), check);
    automatic_ = named(new QRadioButton(QStringLiteral("自动"), check), QStringLiteral("自动"));
    custom_ = named(new QRadioButton(QStringLiteral("自定义"), check), QStringLiteral("自定义"));
    // Automatic is the starting choice; enableRules at the end of the constructor disables the
    // custom rule widgets to match.
    automatic_->setChecked(true);
    automatic_->setToolTip(QStringLiteral("按预置的分析规则，找出每行中的数字序号，数字要有完整有顺序"));
    custom_->setToolTip(QStringLiteral("按自定义的规则，找出每行中的数字序号，适合复杂的文本"));
    ruleA_ = named(new QCheckBox(QStringLiteral(" 启用"), check), QStringLiteral("规则一 启用"));
    ruleADirection_ = named(new QComboBox(check), QStringLiteral("序数是"));
    ruleADirection_->addItems({QStringLiteral("从前"), QStringLiteral("从后")});
    ruleAGroup_ = named(new QComboBox(check), QStringLiteral("数第"));
    // Editable so any group index can be typed; options() reads it with tooltext::readInteger.
    ruleAGroup_->setEditable(true);
    ruleAGroup_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ruleB_ = named(new QCheckBox(QStringLiteral(" 启用"), check), QStringLiteral("规则二 启用"));
    ruleBMarker_ = named(new QComboBox(check), QStringLiteral("标记"));
    ruleBMarker_->setEditable(true);
    ruleBMarker_->addItems({QStringLiteral("集"), QStringLiteral("章"), QStringLiteral("第"), QStringLiteral("#")});
    // "前": the digits stand before the marker ("[0-9]+" then the marker).
    ruleBSide_ = named(new QComboBox(check), QStringLiteral("位置"));
    ruleBSide_->addItems({QStringLiteral("前"), QStringLiteral("后")});
    append_ = named(new QCheckBox(QStringLiteral("追加"), check), QStringLiteral("追加"));

    auto* rules = new QGridLayout;
    rules->addWidget(ruleA_, 0, 0);
    rules->addWidget(new QLabel(QStringLiteral("序数是"), check), 0, 1);
    rules->addWidget(ruleADirection_, 0, 2);
    rules->addWidget(new QLabel(QStringLiteral("数第"), check), 0, 3);
    rules->addWidget(ruleAGroup_, 0, 4);
    rules->addWidget(new QLabel(QStringLiteral("组数字"), check), 0, 5);
    rules->addWidget(ruleB_, 1, 0);
    rules->addWidget(new QLabel(QStringLiteral("序数是"), check), 1, 1);
    rules->addWidget(ruleBMarker_, 1, 2);
    rules->addWidget(ruleBSide_, 1, 3);
    rules->addWidget(new QLabel(QStringLiteral("的数字"), check), 1, 4);
    auto* checkLayout = new QVBoxLayout(check);
    checkLayout->addWidget(new QLabel(QStringLiteral("例外字符(每行一个):"), check));
    checkLayout->addWidget(exceptions_);
    auto* ruleChoice = new QHBoxLayout;
    ruleChoice->addWidget(automatic_);
    ruleChoice->addWidget(custom_);
    ruleChoice->addWidget(append_);
    checkLayout->addLayout(ruleChoice);
    checkLayout->addLayout(rules);
    pages_->addTab(check, QStringLiteral("序号校验"));

    // The statistics page.
    auto* stats = new QWidget(pages_);
    auto* grid = new QGridLayout(stats);
    total_ = named(new QLabel(stats), QStringLiteral("总字符数:"));
    visible_ = named(new QLabel(stats), QStringLiteral("可见字符数:"));
    grid->addWidget(new QLabel(QStringLiteral("总字符数:"), stats), 0, 0);
    grid->addWidget(total_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("可见字符数:"), stats), 0, 2);
    grid->addWidget(visible_, 0, 3);
    // The first two count strings start as the Chinese and ASCII full stops, and the other two
    // start empty.
    const QString defaults[4] = {QStringLiteral("。"), QStringLiteral("."), QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        countStrings_[static_cast<size_t>(i)] =
            named(new QLineEdit(defaults[i], stats), QStringLiteral("字符:") + QString::number(i + 1));
        countLabels_[static_cast<size_t>(i)] =
            named(new QLabel(stats), QStringLiteral("个数:") + QString::number(i + 1));
        // Two strings per row. For example, i = 3 lands on grid row 2 at columns 4 to 7, and i = 0
        // on row 1 at columns 0 to 3.
        grid->addWidget(new QLabel(QStringLiteral("字符:"), stats), 1 + i / 2, (i % 2) * 4);
        grid->addWidget(countStrings_[static_cast<size_t>(i)], 1 + i / 2, (i % 2) * 4 + 1);
        grid->addWidget(new QLabel(QStringLiteral("个数:"), stats), 1 + i / 2, (i % 2) * 4 + 2);
        grid->addWidget(countLabels_[static_cast<size_t>(i)], 1 + i / 2, (i % 2) * 4 + 3);
        // Editing a count string recounts against lastText_ at once, without reading the editor
        // again.
        connect(countStrings_[static_cast<size_t>(i)], &QLineEdit::textChanged, this, [this] { refreshCounts(); });
    }
    const QString forms[3] = {QStringLiteral("ANSI:"), QStringLiteral("UTF-8:"), QStringLiteral("Unicode:")};
    for (int f = 0; f < 3; ++f) {
        grid->addWidget(new QLabel(forms[f], stats), 3 + f, 0);
        for (int u = 0; u < 3; ++u) {
            // Labels are stored at f * 3 + u: one row per form, with u picking megabytes,
            // kilobytes or bytes as showSizes fills them.
            QLabel*& label = sizeLabels_[static_cast<size_t>(f * 3 + u)];
            label = named(new QLabel(stats), forms[f] + QString::number(u));
            grid->addWidget(label, 3 + f, 1 + u);
        }
        QFrame*& bar = bars_[static_cast<size_t>(f)];
        bar = named(new QFrame(stats), forms[f] + QStringLiteral("bar"));
        bar->setFrameShape(QFrame::Box);
        bar->setAutoFillBackground(true);
        bar->setStyleSheet(QStringLiteral("background-color: #5b8fd6"));
        // Width 0 until showSizes sets it from the computed bar widths.
        bar->setFixedSize(0, 12);
        grid->addWidget(bar, 3 + f, 4, 1, 4, Qt::AlignLeft);
    }
    zip_ = named(new QCheckBox(QStringLiteral("压缩成ZIP后"), stats), QStringLiteral("压缩成ZIP后"));
    grid->addWidget(zip_, 6, 0, 1, 4);
    pages_->addTab(stats, QStringLiteral("字数统计"));

    selectionOnly_ = named(new QCheckBox(QStringLiteral("仅选择的文本"), this), QStringLiteral("仅选择的文本"));
    auto* start = named(new QPushButton(QStringLiteral("开始分析"), this), QStringLiteral("开始分析"));
    auto* batch = named(new QPushButton(QStringLiteral("批量分析"), this), QStringLiteral("批量分析"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectionOnly_);
    buttons->addStretch();
    buttons->addWidget(batch);
    buttons->addWidget(start);
    layout->addLayout(buttons);

    connect(start, &QPushButton::clicked, this, &AnalysisWindow::analyse);
    connect(batch, &QPushButton::clicked, this, &AnalysisWindow::openTally);
    connect(custom_, &QRadioButton::toggled, this, &AnalysisWindow::enableRules);
    // Toggling the ZIP option recomputes the statistics, so sizes switch between plain and zipped
    // straight away.
    connect(zip_, &QCheckBox::toggled, this, &AnalysisWindow::runStatistics);
    // Switching to the statistics tab may run the statistics by itself; see showStatisticsPage.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) showStatisticsPage();
    });
    enableRules();
}

// The six rule widgets are enabled only while 自定义 is checked. The two radios share one parent, so
// toggled fires whenever the choice changes.
void AnalysisWindow::enableRules() {
    const bool on = custom_->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ruleA_, ruleADirection_, ruleAGroup_, ruleB_, ruleBMarker_, ruleBSide_})
        w->setEnabled(on);
}

std::string AnalysisWindow::measuredText() const {
    // The text is copied into a std::string, so later edits in the editor do not affect a running
    // analysis.
    return std::string(selectionOnly_->isChecked() ? editor_.selectedTextUtf8() : editor_.wholeTextUtf8());
}

SequenceOptions AnalysisWindow::options() const {
    SequenceOptions options;
    options.rule = custom_->isChecked() ? SequenceOptions::Rule::Custom : SequenceOptions::Rule::Automatic;
    // Blank lines in the exceptions box are skipped, so an empty box gives no exceptions.
    for (std::string_view line : tooltext::splitLines(exceptions_->textUtf8()))
        if (!line.empty()) options.exceptions.emplace_back(line);
    options.ruleA = ruleA_->isChecked();
    // Index 1 is 从后, so counting starts from the end of the line.
    options.fromEnd = ruleADirection_->currentIndex() == 1;
    options.groupIndex = tooltext::readInteger(u8(ruleAGroup_->currentText()));
    options.ruleB = ruleB_->isChecked();
    options.marker = u8(ruleBMarker_->currentText());
    // Index 0 is 前: the digits come before the marker.
    options.numberBeforeMarker = ruleBSide_->currentIndex() == 0;
    return options;
}

void AnalysisWindow::analyse() {
    // Only the page on screen is analysed.
    if (pages_->currentIndex() == 0)
        runSequenceCheck();
    else
        runStatistics();
}

void AnalysisWindow::runSequenceCheck() {
    const std::vector<SequenceLine> rows = SequenceCheck::run(measuredText(), options());
    // Created once as a child of this window and reused, which is what lets 追加 add to earlier
    // rows.
    if (!result_) result_ = new SequenceResultWindow(this);
    result_->showRows(rows, append_->isChecked());
}

void AnalysisWindow::runStatistics() {
    // The measured text is kept so that refreshCounts and the zip job work on the same text as the
    // totals.
    lastText_ = measuredText();
    total_->setText(QString::number(TextStatistics::totalCharacters(lastText_)));
    visible_->setText(QString::number(TextStatistics::visibleCharacters(lastText_)));
    refreshCounts();
    const TextSizes plain = TextStatistics::sizes(lastText_);
    if (!zip_->isChecked()) {
        // Cutting the watcher's connection first keeps a zip job still running from later
        // overwriting the plain sizes shown here.
        zipWatcher_.disconnect(this);
        showSizes(plain, plain, false);
        return;
    }
    // The labels show placeholders, and the ZIP box stays disabled until the result arrives, so it
    // cannot be toggled during the job.
    for (QLabel* label : sizeLabels_) label->setText(QStringLiteral("…"));
    zip_->setEnabled(false);
    // The plain sizes are kept for the finished handler, which needs them to scale the compressed
    // bars.
    zipPlain_ = plain;
    // The old connection is dropped before the new one is made, so each finish runs exactly one
    // handler.
    zipWatcher_.disconnect(this);
    connect(&zipWatcher_, &QFutureWatcher<TextSizes>::finished, this, [this] {
        zip_->setEnabled(true);
        showSizes(zipPlain_, zipWatcher_.result(), true);
    });
    // The worker gets its own copy of the text, so a later run replacing lastText_ does not change
    // what it compresses.
    zipWatcher_.setFuture(QtConcurrent::run([text = lastText_] { return TextStatistics::zipSizes(text); }));
}

void AnalysisWindow::showSizes(const TextSizes& plain, const TextSizes& shown, bool zipped) {
    // Zipped bars compare the compressed sizes with the plain ones; unzipped bars depend on the
    // plain sizes alone.
    const std::array<int, 3> widths =
        zipped ? TextStatistics::compressedBarWidths(plain, shown) : TextStatistics::barWidths(plain);
    // The order ANSI, UTF-8, Unicode matches the rows built in the constructor.
    const std::int64_t sizes[3] = {shown.ansi, shown.utf8, shown.unicode};
    for (int f = 0; f < 3; ++f) {
        sizeLabel(f, 0).setText(q(TextStatistics::megabytes(sizes[f])));
        sizeLabel(f, 1).setText(q(TextStatistics::kilobytes(sizes[f])));
        sizeLabel(f, 2).setText(q(TextStatistics::byteCount(sizes[f])));
        bars_[static_cast<size_t>(f)]->setFixedWidth(widths[static_cast<size_t>(f)]);
    }
    // Emitted only after every label and bar has been updated.
    emit statisticsShown();
}

void AnalysisWindow::refreshCounts() {
    // Counts are taken in lastText_, the text of the last statistics run, not the editor's current
    // text.
    for (size_t i = 0; i < countStrings_.size(); ++i)
        countLabels_[i]->setText(QString::number(TextStatistics::occurrences(lastText_, u8(countStrings_[i]->text()))));
}

void AnalysisWindow::showStatisticsPage() {
    pages_->setCurrentIndex(1);
    // The statistics run automatically only when textLength / 1000 is under 70% of the threshold.
    // For example, a threshold of 1000 runs them for a length under 700000; longer texts wait for
    // 开始分析.
    const double threshold = settings_.integer(SettingKey::LargeFileThreshold);
    if (static_cast<double>(editor_.textLength()) / 1000.0 < 0.7 * threshold) runStatistics();
}

TallyWindow* AnalysisWindow::openTally() {
    // One TallyWindow is created on first use and kept as a child of this window; later clicks
    // show and raise the same one.
    if (!tally_) tally_ = new TallyWindow(editor_, prompt_, this);
    tally_->show();
    tally_->raise();
    return tally_;
}

}  // namespace qm
