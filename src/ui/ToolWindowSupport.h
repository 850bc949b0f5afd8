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
    // The box's text with CR LF line breaks, as the tools split lines.
    std::string textUtf8() const;
    // UTF-8 text whose CR LF become the box's line breaks.
    void setTextUtf8(std::string_view utf8);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace qm::toolui
