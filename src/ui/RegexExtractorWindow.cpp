/*
 * A tool window that runs extractMatches over the editor's whole UTF-8 text in a BackgroundScan
 * and shows the matches. analyse disables Start and shows Cancel while a scan runs, and the finish
 * callback undoes both, fills the result and sets the notice. The scan's progress signal writes a
 * percentage into the notice. closeEvent cancels any running scan. copy puts the result on the
 * clipboard with CR LF line breaks. The wizard button hands openWizard a callback that inserts the
 * chosen expression at the combo box's cursor.
 */
#include "ui/RegexExtractorWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "platform/QtText.h"
#include "search/RegexTools.h"

namespace qm {

RegexExtractorWindow::RegexExtractorWindow(EditorAccess& editor, ClipboardPort& clipboard,
                                           std::function<void(std::function<void(const QString&)>)> openWizard,
                                           QWidget* parent)
    : QWidget(parent, Qt::Tool), editor_(editor), clipboard_(clipboard) {
    setWindowTitle(QStringLiteral("正则提取窗口"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    expression_ = new QComboBox(this);
    expression_->setEditable(true);
    expression_->setAccessibleName(QStringLiteral("正则表达式"));
    // The combo box starts with the extractor's predefined labels and selects the first; because
    // it is editable, any typed text is used as the expression.
    for (const std::string& label : extractorListLabels()) expression_->addItem(QString::fromStdString(label));
    expression_->setCurrentIndex(0);
    auto* wizard = new QPushButton(QStringLiteral("向导"), this);
    wizard->setAccessibleName(QStringLiteral("正则表达式向导"));
    wizard->setToolTip(QStringLiteral("正则表达式向导"));
    auto* start = start_ = new QPushButton(QStringLiteral("开始分析"), this);
    start->setAccessibleName(QStringLiteral("开始分析"));
    row->addWidget(expression_, 1);
    row->addWidget(wizard);
    row->addWidget(start);
    layout->addLayout(row);
    result_ = new QPlainTextEdit(this);
    result_->setAccessibleName(QStringLiteral("结果"));
    layout->addWidget(result_);
    auto* bottom = new QHBoxLayout;
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setAccessibleName(QStringLiteral("取消"));
    cancel_->hide();
    auto* copyButton = new QPushButton(QStringLiteral("复制"), this);
    copyButton->setAccessibleName(QStringLiteral("复制"));
    bottom->addWidget(notice_, 1);
    bottom->addWidget(cancel_);
    bottom->addWidget(copyButton);
    layout->addLayout(bottom);
    // Cancel goes straight to the scan, which then ends with ScanEnd::Cancelled and leaves the
    // matches found so far.
    connect(cancel_, &QPushButton::clicked, &scan_, &BackgroundScan::cancel);
    connect(&scan_, &BackgroundScan::progress, this,
            [this](int percent) { notice_->setText(QStringLiteral("正在分析…… %1%").arg(percent)); });

    connect(start, &QPushButton::clicked, this, &RegexExtractorWindow::analyse);
    connect(copyButton, &QPushButton::clicked, this, &RegexExtractorWindow::copy);
    connect(wizard, &QPushButton::clicked, this, [this, openWizard = std::move(openWizard)] {
        openWizard([this](const QString& expression) { expression_->lineEdit()->insert(expression); });
    });
    resize(520, 420);
}

void RegexExtractorWindow::present() {
    show();
    raise();
    activateWindow();
}

void RegexExtractorWindow::analyse() {
    // A second Start while a scan runs is ignored.
    if (scan_.running()) return;
    // The text is copied once into shared ownership, so both the worker and the finish callback
    // can use it whatever happens to the editor meanwhile.
    auto text = std::make_shared<const std::string>(editor_.wholeTextUtf8());
    // found and outcome are shared too: the work lambda fills them and the finish callback reads
    // them.
    auto found = std::make_shared<std::string>();
    auto outcome = std::make_shared<ScanOutcome>();
    // The expression is read before the scan starts, so later edits in the box do not affect it.
    const std::string box = expression_->currentText().toStdString();
    notice_->clear();
    start_->setEnabled(false);
    cancel_->show();
    scan_.start(
        text->size(),
        [text, box, found, outcome](ScanGuard& guard) { *found = extractMatches(*text, box, &guard, outcome.get()); },
        [this, text, found, outcome] {
            cancel_->hide();
            start_->setEnabled(true);
            // Scintilla-style CR LF breaks are turned into "\n" for the plain text edit, and
            // resultText turns them back.
            result_->setPlainText(QString::fromStdString(*found).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            // The matches of a scan that stopped are only those before the stop: it says so.
            switch (outcome->end) {
                case ScanEnd::Finished:
                    notice_->clear();
                    break;
                case ScanEnd::TooComplex:
                    notice_->setText(
                        QString::fromStdString(tooComplexMessage(*text, outcome->offset) + "，只列出此前的匹配"));
                    break;
                case ScanEnd::Cancelled:
                    notice_->setText(QStringLiteral("已取消，只列出此前的匹配"));
                    break;
            }
        });
}

void RegexExtractorWindow::closeEvent(QCloseEvent* event) {
    // Cancelling on close keeps a scan from running on while the window is hidden.
    scan_.cancel();
    QWidget::closeEvent(event);
}

QString RegexExtractorWindow::resultText() const {
    // rawText reads the document's own text, and every "\n" is widened back to CR LF for the
    // clipboard.
    return rawText(*result_->document()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

void RegexExtractorWindow::copy() {
    clipboard_.setText(resultText().toStdString());
}

}  // namespace qm
