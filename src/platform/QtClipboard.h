#pragma once
// The system clipboard through Qt (the X11 or Wayland clipboard, not the
// primary selection). Texts cross as Ansi: the clipboard's UTF-8 is
// converted with the program's code page, losing what it cannot hold.

#include "editor/ClipboardPort.h"

namespace qm {

class QtClipboard : public ClipboardPort {
public:
    bool hasText() override;
    std::string text() override;
    void setText(std::string_view ansi) override;
    // HTML through a text document's plain-text form (paragraphs become
    // line breaks, tags and styles go); otherwise the plain text.
    std::string contentAsPlainText() override;
    std::string textUtf8() override;
    void setTextUtf8(std::string_view utf8) override;
};

}  // namespace qm
