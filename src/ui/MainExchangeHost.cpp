/*
 * Forwards each ExchangeHost call to the document session, the editor access, the bottom bar or
 * the widget. Text is returned as owned std::string copies.
 */
#include "ui/MainExchangeHost.h"

#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "platform/ScintillaWidget.h"
#include "ui/BottomBar.h"

namespace qm {

std::filesystem::path MainExchangeHost::documentPath() const {
    return document_.path();
}

TextEncoding MainExchangeHost::documentEncoding() const {
    return document_.encoding();
}

bool MainExchangeHost::selectSaveEncoding(int entry) {
    // Returns false before setBottomBar has run or for an entry that isValidEncoding rejects; the
    // bar is told only about valid entries.
    if (!bar_ || !isValidEncoding(entry)) return false;
    bar_->selectEncoding(entry);
    return true;
}

bool MainExchangeHost::save() {
    return document_.save();
}

bool MainExchangeHost::saveAs() {
    return document_.saveAs();
}

std::string MainExchangeHost::wholeTextUtf8() {
    return std::string(editor_.wholeTextUtf8());
}

std::string MainExchangeHost::selectedTextUtf8() {
    return std::string(editor_.selectedTextUtf8());
}

void MainExchangeHost::setWholeTextUtf8(std::string_view utf8) {
    editor_.setTextUtf8(utf8);
}

void MainExchangeHost::replaceSelectionUtf8(std::string_view utf8) {
    editor_.replaceSelectionUtf8(utf8);
}

void MainExchangeHost::selectAll() {
    editor_.selectAll();
}

void MainExchangeHost::copySelection() {
    // With an empty selection the copy is skipped, so the clipboard keeps its contents.
    if (editor_.selectionStartPos() != editor_.selectionEndPos()) widget_.copy();
}

void MainExchangeHost::pasteAtCaret() {
    // The document is marked unsaved before the widget pastes.
    document_.markUnsaved();
    widget_.paste();
}

}  // namespace qm
