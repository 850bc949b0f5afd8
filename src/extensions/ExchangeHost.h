#pragma once
// What the plug-in exchange needs from the open document and the editor.
// The main window implements it over DocumentSession and EditorAccess; the
// exchange never reaches either directly. The edited text crosses as the
// widget's UTF-8; the exchange makes the ANSI bytes of its files itself.

#include <filesystem>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

class ExchangeHost {
public:
    virtual ~ExchangeHost() = default;

    // ---- the document (DocumentSession)
    // The document's file; empty for a document that has none.
    virtual std::filesystem::path documentPath() const = 0;
    // The encoding the document was read in.
    virtual TextEncoding documentEncoding() const = 0;
    // Selects entry `entry` of the bottom bar's encoding list (0 ANSI,
    // 1 UTF-8, 2 Unicode, 3 Unicode BE), as the encoding shortcuts do.
    // Does nothing and answers false when the bar does not exist or the
    // list has no such entry.
    virtual bool selectSaveEncoding(int entry) = 0;
    // DocumentSession::save (save-as when the document has no path).
    virtual bool save() = 0;
    // DocumentSession::saveAs: asks for a file name.
    virtual bool saveAs() = 0;

    // ---- the edited text (EditorAccess)
    virtual std::string wholeTextUtf8() = 0;
    // Empty when nothing is selected.
    virtual std::string selectedTextUtf8() = 0;
    // EditorAccess::setTextUtf8: replaces the whole text, with the text-changed bookkeeping.
    virtual void setWholeTextUtf8(std::string_view utf8) = 0;
    // EditorAccess::replaceSelectionUtf8 without a caret offset (inserts at
    // the caret when nothing is selected).
    virtual void replaceSelectionUtf8(std::string_view utf8) = 0;
    virtual void selectAll() = 0;

    // ---- the editor's clipboard commands
    // The selected text goes to the clipboard (nothing when nothing is selected).
    virtual void copySelection() = 0;
    // The clipboard's text is pasted at the caret, replacing the selection.
    virtual void pasteAtCaret() = 0;
};

}  // namespace qm
