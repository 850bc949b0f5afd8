#pragma once
// A document and editor held in memory behind the exchange's host
// interface: UTF-8 text with a selection and a caret, a clipboard, a bottom
// bar that may be missing, and saves that really write the file in the
// bar's encoding (save-as asks a scripted file dialog). Every change of the
// text calls onTextChanged, as the editor's change handler does. Each call
// from the exchange is logged by name.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/ExchangeHost.h"
#include "support/ScriptedFileDialog.h"

namespace qm::test {

class InMemoryExchangeHost : public ExchangeHost {
public:
    std::function<void()> onTextChanged;
    // While false, there is no bottom bar and the save encoding cannot be chosen.
    bool barExists = true;
    std::vector<std::string> calls;
    std::string clipboard;
    ScriptedFileDialog saveDialog;

    // ---- test set-up
    void load(std::string utf8, std::filesystem::path path = {}, TextEncoding encoding = TextEncoding::Ansi) {
        text_ = std::move(utf8);
        path_ = std::move(path);
        encoding_ = encoding;
        saveEncoding_ = static_cast<int>(encoding);
        selStart_ = selEnd_ = 0;
    }
    void select(size_t start, size_t end) {
        selStart_ = std::min(start, text_.size());
        selEnd_ = std::min(end, text_.size());
    }
    const std::string& text() const { return text_; }
    size_t selectionStart() const { return selStart_; }
    size_t selectionEnd() const { return selEnd_; }
    int saveEncoding() const { return saveEncoding_; }

    // ---- ExchangeHost
    std::filesystem::path documentPath() const override { return path_; }
    TextEncoding documentEncoding() const override { return encoding_; }
    bool selectSaveEncoding(int entry) override {
        calls.push_back("selectSaveEncoding");
        if (!barExists || entry < 0 || entry > 3) return false;
        saveEncoding_ = entry;
        return true;
    }
    // Runs inside save() and saveAs(), as the window's dialogs would.
    std::function<void()> whileSaving = [] {};
    bool save() override {
        calls.push_back("save");
        whileSaving();
        return path_.empty() ? saveAs() : write(path_);
    }
    bool saveAs() override {
        calls.push_back("saveAs");
        whileSaving();
        std::optional<std::filesystem::path> chosen = saveDialog.saveFile("", "");
        return chosen && write(*chosen);
    }
    std::string wholeTextUtf8() override {
        calls.push_back("wholeText");
        return text_;
    }
    std::string selectedTextUtf8() override {
        calls.push_back("selectedText");
        return text_.substr(selStart_, selEnd_ - selStart_);
    }
    void setWholeTextUtf8(std::string_view utf8) override {
        calls.push_back("setText");
        change(std::string(utf8), 0);
        selStart_ = selEnd_ = 0;
    }
    void replaceSelectionUtf8(std::string_view utf8) override {
        calls.push_back("replaceSelection");
        replaceSelection(utf8);
    }
    void selectAll() override {
        calls.push_back("selectAll");
        select(0, text_.size());
    }
    void copySelection() override {
        calls.push_back("copy");
        if (selEnd_ > selStart_) clipboard = text_.substr(selStart_, selEnd_ - selStart_);
    }
    void pasteAtCaret() override {
        calls.push_back("paste");
        replaceSelection(clipboard);
    }

private:
    void replaceSelection(std::string_view utf8) {
        change(text_.substr(0, selStart_) + std::string(utf8) + text_.substr(selEnd_), selStart_ + utf8.size());
    }
    void change(std::string next, size_t caret) {
        text_ = std::move(next);
        selStart_ = selEnd_ = std::min(caret, text_.size());
        if (onTextChanged) onTextChanged();
    }
    bool write(const std::filesystem::path& target) {
        auto to = static_cast<TextEncoding>(saveEncoding_);
        ConvertResult bytes = TextCodec::convert(text_, TextEncoding::Utf8, to, 936, 936, CodecPolicy{});
        if (!bytes.ok || !writeFileAtomic(target, bytes.bytes)) return false;
        path_ = target;
        encoding_ = to;
        return true;
    }

    std::string text_;
    std::filesystem::path path_;
    TextEncoding encoding_ = TextEncoding::Ansi;
    int saveEncoding_ = 0;
    size_t selStart_ = 0;
    size_t selEnd_ = 0;
};

}  // namespace qm::test
