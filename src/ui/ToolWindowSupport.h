#pragma once
// What the tool windows of the batch and analysis tools share: UTF-8 text
// in and out of Qt (these tools never pass text through GBK), controls named
// by their captions for screen readers, and text boxes that select all on
// a double click.

#include <QAbstractButton>
#include <QCheckBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <string>
#include <string_view>

namespace qm::toolui {

inline QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string u8(const QString& text) {
    return text.toStdString();
}

// The caption as accessible name (and tooltip when the control shows a picture).
template <typename Widget>
Widget* named(Widget* widget, const QString& caption) {
    widget->setAccessibleName(caption);
    widget->setObjectName(caption);
    return widget;
}

inline QPushButton* button(const QString& caption, QWidget* parent) {
    return named(new QPushButton(caption, parent), caption);
}
inline QCheckBox* checkBox(const QString& caption, QWidget* parent) {
    return named(new QCheckBox(caption, parent), caption);
}

// A multi-line plain text box whose double click selects all of it.
class TextBox : public QPlainTextEdit {
public:
    explicit TextBox(const QString& caption, QWidget* parent = nullptr) : QPlainTextEdit(parent) {
        named(this, caption);
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    // The box's text, every character as it is (U+00A0, U+2028, U+2029
    // too). Text set with setTextUtf8 and not edited since comes back byte
    // for byte, lone CRs and all; the lines of an edited box end with CR LF.
    std::string textUtf8() const;
    // UTF-8 text shown with its line breaks (CR LF, LF or a lone CR) as the box's.
    void setTextUtf8(std::string_view utf8);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // What setTextUtf8 gave and the document's revision right after it: a
    // Qt text document cannot hold a lone CR, so the set text is kept for
    // as long as nobody edits the box.
    std::string set_;
    int setRevision_ = -1;
};

}  // namespace qm::toolui
