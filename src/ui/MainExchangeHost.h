/*
 * Implements ExchangeHost over references to the document session, editor access and widget, which
 * must outlive it. The BottomBar pointer starts null and is supplied later through setBottomBar,
 * because the bar is built after this object.
 */
#pragma once
// The plug-in exchange's view of the open document: DocumentSession,
// EditorAccess, the bar's encoding list and the widget's clipboard commands.

#include "extensions/ExchangeHost.h"

namespace qm {

class BottomBar;
class DocumentSession;
class EditorAccess;
class ScintillaWidget;

class MainExchangeHost : public ExchangeHost {
public:
    MainExchangeHost(DocumentSession& document, EditorAccess& editor, ScintillaWidget& widget)
        : document_(document), editor_(editor), widget_(widget) {}
    // Until this is called, and again after passing null, selectSaveEncoding refuses every entry.
    void setBottomBar(BottomBar* bar) { bar_ = bar; }

    std::filesystem::path documentPath() const override;
    TextEncoding documentEncoding() const override;
    bool selectSaveEncoding(int entry) override;
    bool save() override;
    bool saveAs() override;
    std::string wholeTextUtf8() override;
    std::string selectedTextUtf8() override;
    void setWholeTextUtf8(std::string_view utf8) override;
    void replaceSelectionUtf8(std::string_view utf8) override;
    void selectAll() override;
    void copySelection() override;
    void pasteAtCaret() override;

private:
    DocumentSession& document_;
    EditorAccess& editor_;
    ScintillaWidget& widget_;
    // Not owned; it only points at the window's bar.
    BottomBar* bar_ = nullptr;
};

}  // namespace qm
