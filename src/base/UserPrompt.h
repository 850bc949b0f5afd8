#pragma once
// The one port through which the program asks the user something or tells
// them something. The windowed program answers with real windows
// (ConfirmDialog, message and input boxes); command mode answers without
// windows; tests answer from a script. The program's own messages and
// questions are Ansi (GBK) bytes; an input box's texts are UTF-8, since
// what the user types there (names, paths, search texts) must keep every
// character.

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The button layouts of ConfirmDialog.
enum class ConfirmLayout : int {
    Ok = 0,           // "确认"
    OkCancel = 1,     // "确认", "取消"
    YesNoCancel = 3,  // "是", "否", "取消"
};

// ConfirmDialog's results. Enter and Y give Yes and N gives No in every
// layout, so callers test for the results they care about (Cancel, Yes)
// rather than for Ok.
enum class ConfirmResult : int {
    Ok = 0,      // "确认"
    Cancel = 1,  // "取消", or the window closed any other way
    Yes = 5,     // "是", Enter, Y
    No = 6,      // "否", N
};

enum class MessageIcon { None, Information, Warning, Critical, Question };

class UserPrompt {
public:
    virtual ~UserPrompt() = default;

    // The ConfirmDialog question. `editable` lets the user edit the message box.
    virtual ConfirmResult confirm(std::string_view message, ConfirmLayout layout, std::string_view caption,
                                  bool editable = false) = 0;

    // A message box with an OK button.
    virtual void message(std::string_view text, std::string_view title, MessageIcon icon = MessageIcon::None) = 0;

    // An input box; nothing when the user cancels. Prompt, title, proposed
    // text and answer are UTF-8.
    virtual std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                             std::string_view defaultText = {}) = 0;
};

// The process-wide prompt. Until one is set, a HeadlessPrompt answers.
UserPrompt& userPrompt();
// Sets the process-wide prompt (not owned; nullptr goes back to headless).
void setUserPrompt(UserPrompt* prompt);

// Sets the process-wide prompt for a scope and puts the previous one back.
class ScopedUserPrompt {
public:
    explicit ScopedUserPrompt(UserPrompt& prompt);
    ~ScopedUserPrompt();
    ScopedUserPrompt(const ScopedUserPrompt&) = delete;
    ScopedUserPrompt& operator=(const ScopedUserPrompt&) = delete;

private:
    UserPrompt* previous_;
};

}  // namespace qm
