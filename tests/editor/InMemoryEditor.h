#pragma once
// An editor that keeps its text in memory, with the parts of the widget the
// time tree relies on: a caret, a scroll position, an undo history with a
// save point, and a change notification fired on every text change (as the
// widget's modification notification is).

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/TimeTreeEditor.h"

namespace qm::test {

class InMemoryEditor : public TimeTreeEditor {
public:
    std::function<void()> onTextChanged;
    int focusCount = 0;

    // Typing: inserts at the caret and moves the caret behind the insertion.
    void type(const std::string& utf8) {
        change(text_.substr(0, static_cast<size_t>(caret_)) + utf8 + text_.substr(static_cast<size_t>(caret_)));
        caret_ += static_cast<long long>(utf8.size());
    }
    bool atSavePoint() const { return savePoint_ == static_cast<int>(undo_.size()); }
    int lineCount() const { return static_cast<int>(std::count(text_.begin(), text_.end(), '\n')) + 1; }

    std::string utf8Text() const override { return text_; }
    long long caretBytePosition() const override { return caret_; }
    int firstVisibleLine() const override { return firstLine_; }

    void replaceTextWithoutBookkeeping(std::string_view utf8) override {
        change(std::string(utf8));
        caret_ = 0;
        firstLine_ = 0;
    }
    void focus() override { ++focusCount; }
    void scrollDownLines(int lines) override { firstLine_ = std::clamp(firstLine_ + lines, 0, lineCount() - 1); }
    void setCaretBytePosition(long long position) override {
        caret_ = std::clamp<long long>(position, 0, static_cast<long long>(text_.size()));
    }

    void undo() override { step(undo_, redo_); }
    void redo() override { step(redo_, undo_); }
    void setSavePoint() override { savePoint_ = static_cast<int>(undo_.size()); }

private:
    void change(std::string next) {
        // A save point in the redo branch this change discards can no longer be reached.
        if (savePoint_ > static_cast<int>(undo_.size())) savePoint_ = -1;
        undo_.push_back(text_);
        redo_.clear();
        text_ = std::move(next);
        caret_ = std::min<long long>(caret_, static_cast<long long>(text_.size()));
        if (onTextChanged) onTextChanged();
    }
    void step(std::vector<std::string>& from, std::vector<std::string>& to) {
        if (from.empty()) return;
        to.push_back(text_);
        text_ = from.back();
        from.pop_back();
        caret_ = std::min<long long>(caret_, static_cast<long long>(text_.size()));
    }

    std::string text_;
    long long caret_ = 0;
    int firstLine_ = 0;
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
    int savePoint_ = 0;
};

}  // namespace qm::test
