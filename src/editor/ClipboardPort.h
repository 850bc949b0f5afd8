#pragma once
// The system clipboard as the editing core sees it. Texts are UTF-8, as the
// desktop's clipboard carries them, so nothing the GBK code page lacks is
// lost between the editor and other programs; the desktop's implementation
// lives in src/platform.

#include <string>
#include <string_view>

namespace qm {

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;

    // Whether the clipboard holds text.
    virtual bool hasText() = 0;
    // Its text (UTF-8); empty when it holds none.
    virtual std::string text() = 0;
    virtual void setText(std::string_view utf8) = 0;
    // Its content as plain text: formatted content (HTML) is turned into
    // the text a reader sees; plain text as it is; anything else gives nothing.
    virtual std::string contentAsPlainText() = 0;
};

}  // namespace qm
