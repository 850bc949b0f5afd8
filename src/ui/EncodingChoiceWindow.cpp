/*
 * A modal dialog that shows four previews of one file, each decoded with one encoding, and lets
 * the user pick one to reopen the document with. EncodingPreview holds the entries and the
 * selection. The list, the radio buttons and the emphasised preview all follow select(), which
 * stores the choice in the model and then updates every widget from the model's selection.
 * accept() closes the dialog and then hands the reopen callback to the preview's confirm;
 * cancelling never calls it.
 */
#include "ui/EncodingChoiceWindow.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "settings/SettingsStore.h"
#include "ui/EncodingBadge.h"

namespace qm {
namespace {

// Shown as text: line ends as the box breaks them, and NUL bytes (a file
// read in the wrong width) as blanks so the rest of the line stays visible.
QString previewText(std::string_view ansi) {
    QString text = fromAnsi(ansi);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\0'), QChar(u' '));
    return text;
}

}  // namespace

EncodingChoiceWindow::EncodingChoiceWindow(EncodingPreview preview, ReopenWithEncoding reopen, QWidget* owner)
    : QDialog(owner), preview_(std::move(preview)), reopen_(std::move(reopen)) {
    setWindowTitle(fromAnsi(EncodingPreview::title()));
    setModal(true);

    auto* prompt = new QLabel(fromAnsi(EncodingPreview::prompt()), this);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("encodings"));
    list_->setMaximumWidth(160);
    auto* group = new QButtonGroup(this);
    auto* optionRow = new QHBoxLayout;
    auto* grid = new QGridLayout;
    // Four entries are read, so preview_.entries() must hold at least four. Index n is also the
    // button id and the grid cell: row n/2, column n%2, which puts 0 and 1 on top and 2 and 3
    // below.
    for (int n = 0; n < 4; ++n) {
        const EncodingPreviewEntry& entry = preview_.entries()[static_cast<size_t>(n)];
        const QString label = fromAnsi(entry.label);
        list_->addItem(label);

        options_[n] = new QRadioButton(label, this);
        options_[n]->setObjectName(QStringLiteral("option%1").arg(n));
        // The button id equals the entry index, so idClicked passes the index straight to
        // select().
        group->addButton(options_[n], n);
        optionRow->addWidget(options_[n]);

        auto* badge = new QLabel(this);
        badge->setPixmap(encodingBadge(entry.encoding));
        captions_[n] = new QLabel(label, this);
        previews_[n] = new QPlainTextEdit(previewText(entry.text), this);
        previews_[n]->setObjectName(QStringLiteral("preview%1").arg(n));
        previews_[n]->setReadOnly(true);
        previews_[n]->setFocusPolicy(Qt::NoFocus);  // Enter always answers the window
        auto* cell = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        head->addWidget(badge);
        head->addWidget(captions_[n], 1);
        cell->addLayout(head);
        cell->addWidget(previews_[n]);
        grid->addLayout(cell, n / 2, n % 2);
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // select() sets the list's current row itself; the selecting_ guard stops that change from
        // calling select() again.
        if (!selecting_) select(row);
    });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { select(id); });

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &EncodingChoiceWindow::accept);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &EncodingChoiceWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* body = new QHBoxLayout;
    body->addWidget(list_);
    body->addLayout(grid, 1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(prompt);
    column->addLayout(optionRow);
    column->addLayout(body, 1);
    column->addLayout(buttons);
    resize(820, 520);

    // The first selection comes from the preview model, which run() builds from the document's
    // current encoding.
    select(static_cast<int>(preview_.selected()));
}

void EncodingChoiceWindow::run(const std::filesystem::path& file, TextEncoding current, const SettingsStore& settings,
                               ReopenWithEncoding reopen, QWidget* owner) {
    // The window lives on the stack; exec() blocks until 确定 or 取消 closes it.
    EncodingChoiceWindow window(EncodingPreview::fromFile(file, settings, current), std::move(reopen), owner);
    window.exec();
}

void EncodingChoiceWindow::select(int encoding) {
    preview_.select(encoding);
    // The widgets follow preview_.selected() rather than the argument, so whatever the model
    // stores is what is shown.
    const int chosen = static_cast<int>(preview_.selected());
    selecting_ = true;
    list_->setCurrentRow(chosen);
    // chosen indexes the four-element arrays, so it must be 0–3.
    options_[chosen]->setChecked(true);
    selecting_ = false;
    for (int n = 0; n < 4; ++n) {
        const bool emphasised = n == chosen;
        QFont font = previews_[n]->font();
        font.setBold(emphasised);
        previews_[n]->setFont(font);
        captions_[n]->setFont(font);
        // Besides the bold font and the blue border, the dynamic emphasised property records the
        // state on the widget.
        previews_[n]->setProperty("emphasised", emphasised);
        previews_[n]->setStyleSheet(emphasised ? QStringLiteral("QPlainTextEdit { border: 2px solid #1565c0; }")
                                               : QString());
    }
}

void EncodingChoiceWindow::accept() {
    // The dialog is closed before confirm runs, so the modal window is already gone when the
    // document is reopened.
    QDialog::accept();
    preview_.confirm(reopen_);
}

}  // namespace qm
