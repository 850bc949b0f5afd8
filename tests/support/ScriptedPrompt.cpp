/*
 * Records every confirm, message and input call as an Asked entry in call order, and answers
 * confirm and input from two separate first-in-first-out queues, so a test can check both what the
 * logic asked and how it reacted to each answer. A message takes no answer and uses up nothing
 * from either queue.
 */
#include "support/ScriptedPrompt.h"

namespace qm {

ConfirmResult ScriptedPrompt::confirm(std::string_view message, ConfirmLayout layout, std::string_view caption,
                                      bool editable) {
    Asked asked;
    asked.kind = Kind::Confirm;
    asked.text = message;
    asked.title = caption;
    asked.layout = layout;
    asked.editable = editable;
    // The question is recorded before the queue is checked, so an unscripted question still shows
    // up in asked().
    asked_.push_back(std::move(asked));

    if (confirmAnswers_.empty()) return ConfirmResult::Cancel;
    const ConfirmResult answer = confirmAnswers_.front();
    confirmAnswers_.pop_front();
    return answer;
}

void ScriptedPrompt::message(std::string_view text, std::string_view title, MessageIcon icon) {
    Asked asked;
    asked.kind = Kind::Message;
    asked.text = text;
    asked.title = title;
    asked.icon = icon;
    asked_.push_back(std::move(asked));
}

std::optional<std::string> ScriptedPrompt::input(std::string_view prompt, std::string_view title,
                                                 std::string_view defaultText) {
    Asked asked;
    asked.kind = Kind::Input;
    asked.text = prompt;
    asked.title = title;
    asked.defaultText = defaultText;
    asked_.push_back(std::move(asked));

    if (inputAnswers_.empty()) return std::nullopt;
    // A queued nullopt is used up like any other answer, so a test can script a dismissed input
    // between real ones.
    std::optional<std::string> answer = std::move(inputAnswers_.front());
    inputAnswers_.pop_front();
    return answer;
}

}  // namespace qm
