/*
 * Moves text between the tool text boxes and UTF-8 with CR LF line ends; the bytes given to
 * setTextUtf8 come back unchanged until the document's revision moves past the one recorded then.
 */
#include "ui/ToolWindowSupport.h"

namespace qm::toolui {

std::string TextBox::textUtf8() const {
    // Unedited since setTextUtf8: the stored bytes, lone CRs included.
    if (setRevision_ >= 0 && document()->revision() == setRevision_) return set_;
    // The box holds paragraphs; the tools' lines end with CR LF.
    std::string text = u8(document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void TextBox::setTextUtf8(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i)
        if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) text += utf8[i];
    setPlainText(q(text));
    set_.assign(utf8);
    setRevision_ = document()->revision();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    selectAll();
}

}  // namespace qm::toolui
