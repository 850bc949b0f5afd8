#pragma once
// A prompt that answers from a script and records every question, so that
// logic that asks the user runs in tests without windows.

#include <deque>
#include <vector>

#include "base/UserPrompt.h"

namespace qm {

class ScriptedPrompt : public UserPrompt {
public:
    enum class Kind { Confirm, Message, Input };

    // One question or message as it was asked.
    struct Asked {
        Kind kind = Kind::Message;
        std::string text;   // message or input prompt
        std::string title;  // caption or title
        ConfirmLayout layout = ConfirmLayout::Ok;
        bool editable = false;
        MessageIcon icon = MessageIcon::None;
        std::string defaultText;
    };

    // Queues the answer to the next confirm() / input() (first in, first
    // out). An unscripted question is answered as closing its window
    // answers: Cancel, or no input.
    void answerConfirm(ConfirmResult result) { confirmAnswers_.push_back(result); }
    void answerInput(std::optional<std::string> text) { inputAnswers_.push_back(std::move(text)); }

    const std::vector<Asked>& asked() const { return asked_; }
    // Scripted answers that no question has used yet.
    size_t unusedAnswers() const { return confirmAnswers_.size() + inputAnswers_.size(); }

    ConfirmResult confirm(std::string_view message, ConfirmLayout layout, std::string_view caption,
                          bool editable = false) override;
    void message(std::string_view text, std::string_view title, MessageIcon icon = MessageIcon::None) override;
    std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                     std::string_view defaultText = {}) override;

private:
    std::vector<Asked> asked_;
    std::deque<ConfirmResult> confirmAnswers_;
    std::deque<std::optional<std::string>> inputAnswers_;
};

}  // namespace qm
