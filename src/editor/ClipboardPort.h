#pragma once
// The system clipboard as the editing core sees it. Texts are Ansi (GBK)
// program text; the desktop's implementation lives in src/platform.

#include <string>
#include <string_view>

#include "codec/TextCodec.h"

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

    // The text as UTF-8, for tools that work on the document's own text and
    // must not lose what the code page lacks. The defaults go through Ansi;
    // the desktop's clipboard carries UTF-8 as it is.
    virtual std::string textUtf8() { return ansiToUtf8(text()); }
    virtual void setTextUtf8(std::string_view utf8) { setText(utf8ToAnsi(utf8)); }
};

}  // namespace qm
