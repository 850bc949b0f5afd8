/*
 * Applies a chosen code conversion to the editor's text. The combo box holds CodeConversion's
 * choices at their own indexes, with a separator inserted at CodeConversion::Separator, so
 * currentIndex maps straight back to a choice. convert prefers the raw bytes of the document's
 * file when fileBytes supplies them, and otherwise uses the editor's UTF-8 text. The result
 * replaces the editor's text only when it differs, and its summary is shown below the combo box.
 */
#include "ui/CodeConversionWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/CodeConversion.h"
#include "editor/EditorAccess.h"
#include "ui/ToolWindowPlacement.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;

CodeConversionWindow::CodeConversionWindow(EditorAccess& editor, QWidget* parent, FileBytes fileBytes)
    : QWidget(parent, Qt::Tool), editor_(editor), fileBytes_(std::move(fileBytes)) {
    setWindowTitle(QStringLiteral("内码转换"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    direction_ = named(new QComboBox(this), QStringLiteral("转换方向"));
    const auto& choices = CodeConversion::choices();
    for (size_t i = 0; i < choices.size(); ++i) {
        // The separator takes index i itself, so combo index i still matches choices[i] for every
        // entry after it.
        if (i == CodeConversion::Separator)
            direction_->insertSeparator(static_cast<int>(i));
        else
            direction_->addItem(q(choices[i]));
    }
    auto* start = named(new QPushButton(QStringLiteral("转换"), this), QStringLiteral("转换"));
    row->addWidget(direction_, 1);
    row->addWidget(start);
    layout->addLayout(row);
    result_ = named(new QLabel(this), QStringLiteral("结果"));
    result_->setWordWrap(true);
    layout->addWidget(result_);
    connect(start, &QPushButton::clicked, this, &CodeConversionWindow::convert);
    resize(320, 100);
}

void CodeConversionWindow::present() {
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

bool CodeConversionWindow::convert() {
    const std::string text(editor_.wholeTextUtf8());
    // The file's own bytes where they are the text shown: showing them as
    // GBK has lost the pairs that are no GBK character.
    const std::optional<std::string> file = fileBytes_ ? fileBytes_() : std::nullopt;
    const auto result = file ? CodeConversion::applyToFile(*file, direction_->currentIndex())
                             : CodeConversion::apply(text, direction_->currentIndex());
    // A failed conversion, such as the separator's index, leaves both the editor and the result
    // label as they were.
    if (!result) return false;
    // An unchanged result leaves the editor's text untouched.
    if (result->utf8 != text) editor_.setTextUtf8(result->utf8);
    result_->setText(q(CodeConversion::resultText(*result)));
    return true;
}

}  // namespace qm
