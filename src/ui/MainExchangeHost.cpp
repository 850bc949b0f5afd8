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

std::string MainExchangeHost::wholeTextAnsi() {
    return editor_.wholeTextAnsi();
}

std::string MainExchangeHost::selectedTextAnsi() {
    return editor_.selectedText();
}

void MainExchangeHost::setWholeTextAnsi(std::string_view ansi) {
    editor_.setText(ansi, true);
}

void MainExchangeHost::replaceSelectionAnsi(std::string_view ansi) {
    editor_.replaceSelection(ansi);
}

void MainExchangeHost::selectAll() {
    editor_.selectAll();
}

void MainExchangeHost::copySelection() {
    if (editor_.selectionStartPos() != editor_.selectionEndPos()) widget_.copy();
}

void MainExchangeHost::pasteAtCaret() {
    document_.markUnsaved();
    widget_.paste();
}

}  // namespace qm
