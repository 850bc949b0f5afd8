#pragma once
// Between the program's byte strings and Qt's strings: the one place the
// windows convert texts.

#include <QString>
#include <QTextDocument>
#include <string>
#include <string_view>

#include "codec/TextCodec.h"

namespace qm {

// A program text (ANSI bytes in the configured code page).
inline QString fromAnsi(std::string_view ansi) {
    return QString::fromStdString(ansiToUtf8(ansi));
}
inline std::string toAnsi(const QString& text) {
    return utf8ToAnsi(text.toStdString());
}
// A text box's characters as typed: Qt's plain-text form would turn U+00A0
// into a space and U+2028 into a line break. The boxes' own paragraph ends
// become "\n".
inline QString rawText(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// A caption written in the source (UTF-8).
inline QString uiText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace qm
