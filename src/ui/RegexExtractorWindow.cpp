#include "ui/RegexExtractorWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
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
    for (const std::string& label : extractorListLabels()) expression_->addItem(QString::fromStdString(label));
    expression_->setCurrentIndex(0);
    auto* wizard = new QPushButton(QStringLiteral("向导"), this);
    wizard->setAccessibleName(QStringLiteral("正则表达式向导"));
    wizard->setToolTip(QStringLiteral("正则表达式向导"));
    auto* start = new QPushButton(QStringLiteral("开始分析"), this);
    start->setAccessibleName(QStringLiteral("开始分析"));
    row->addWidget(expression_, 1);
    row->addWidget(wizard);
    row->addWidget(start);
    layout->addLayout(row);
    result_ = new QPlainTextEdit(this);
    result_->setAccessibleName(QStringLiteral("结果"));
    layout->addWidget(result_);
    auto* copyButton = new QPushButton(QStringLiteral("复制"), this);
    copyButton->setAccessibleName(QStringLiteral("复制"));
    layout->addWidget(copyButton);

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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string found = extractMatches(editor_.wholeTextUtf8(), expression_->currentText().toStdString());
    result_->setPlainText(QString::fromStdString(found).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QApplication::restoreOverrideCursor();
}

QString RegexExtractorWindow::resultText() const {
    return rawText(*result_->document()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

void RegexExtractorWindow::copy() {
    clipboard_.setText(resultText().toStdString());
}

}  // namespace qm
