/*
 * A bar that shows DocumentSession's warning text with buttons to allow editing, to reopen with
 * another encoding, or to close it. refresh() reads the warning and the read-only state from the
 * session on every call. Closing sets a dismissed flag that keeps the bar hidden until the warning
 * text changes.
 */
#include "ui/DocumentWarningBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "platform/QtText.h"

namespace qm {
namespace {

// Builds a button whose accessible name is its caption, so screen readers announce the same text
// that is shown.
QPushButton* button(const char* caption, QWidget* parent) {
    auto* b = new QPushButton(uiText(caption), parent);
    b->setAccessibleName(uiText(caption));
    return b;
}

}  // namespace

DocumentWarningBar::DocumentWarningBar(DocumentSession& document, std::function<void()> reopenWithEncoding,
                                       QWidget* parent)
    : QFrame(parent),
      document_(document),
      message_(new QLabel(this)),
      editAnyway_(button("仍要编辑", this)),
      reopen_(button("重新指定编码", this)),
      close_(button("关闭", this)) {
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("qm--DocumentWarningBar { background: #fff3cd; }"));
    setAccessibleName(uiText("文件警告"));
    message_->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(message_, 1);
    row->addWidget(editAnyway_);
    row->addWidget(reopen_);
    row->addWidget(close_);
    connect(editAnyway_, &QPushButton::clicked, this, [this] {
        document_.allowEditing();
        refresh();
    });
    // The callback is captured by value; if it is empty, the button does nothing.
    connect(reopen_, &QPushButton::clicked, this, [reopenWithEncoding] {
        if (reopenWithEncoding) reopenWithEncoding();
    });
    connect(close_, &QPushButton::clicked, this, [this] {
        dismissed_ = true;
        hide();
    });
    // The bar stays hidden until the first refresh().
    hide();
}

void DocumentWarningBar::refresh() {
    const std::string text = document_.warningText();
    // A new warning shows again after an earlier one was closed.
    if (text != shownText_) dismissed_ = false;
    shownText_ = text;
    // The session's text goes through ansiToUtf8 because QString::fromStdString reads UTF-8.
    message_->setText(QString::fromStdString(ansiToUtf8(text)));
    message_->setAccessibleName(message_->text());
    // The button is shown only while the session is read-only; after allowEditing, the refresh
    // call re-reads readOnly().
    editAnyway_->setVisible(document_.readOnly());
    // An empty warning always hides the bar; a closed bar stays hidden while the text is the same.
    setVisible(!text.empty() && !dismissed_);
}

}  // namespace qm
