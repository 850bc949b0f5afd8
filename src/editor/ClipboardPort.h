#pragma once
// The system clipboard as the editing core sees it. Texts are Ansi (GBK)
// program text; the desktop's implementation lives in src/platform.

#include <string>
#include <string_view>

namespace qm {

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;

    // Whether the clipboard holds text.
    virtual bool hasText() = 0;
    // Its text; empty when it holds none.
    virtual std::string text() = 0;
    virtual void setText(std::string_view ansi) = 0;
    // Its content as plain text: formatted content (HTML) is turned into
    // the text a reader sees; plain text as it is; anything else gives nothing.
    virtual std::string contentAsPlainText() = 0;
};

}  // namespace qm
