#pragma once
// The system clipboard through Qt (the X11 or Wayland clipboard, not the
// primary selection). Texts cross as UTF-8, unchanged.

#include "editor/ClipboardPort.h"

namespace qm {

class QtClipboard : public ClipboardPort {
public:
    bool hasText() override;
    std::string text() override;
    void setText(std::string_view utf8) override;
    // HTML through a text document's plain-text form (paragraphs become
    // line breaks, tags and styles go); otherwise the plain text.
    std::string contentAsPlainText() override;
};

}  // namespace qm
