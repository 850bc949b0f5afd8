#pragma once
// The prompt of command mode: no windows. Every question is answered as the
// Enter key answers it (Yes; an input box keeps its proposed text), and
// questions and messages are written to a stream (standard error).

#include <functional>
#include <iosfwd>

#include "base/UserPrompt.h"

namespace qm {

class HeadlessPrompt : public UserPrompt {
public:
    // Turns the program's Ansi text into the terminal's encoding; the bytes
    // pass unchanged when not given.
    using ToTerminal = std::function<std::string(std::string_view ansi)>;

    HeadlessPrompt();
    explicit HeadlessPrompt(std::ostream& out, ToTerminal toTerminal = {});

    ConfirmResult confirm(std::string_view message, ConfirmLayout layout, std::string_view caption,
                          bool editable = false) override;
    void message(std::string_view text, std::string_view title, MessageIcon icon = MessageIcon::None) override;
    std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                     std::string_view defaultText = {}) override;

private:
    // utf8: the texts are an input box's, UTF-8 already.
    void write(std::string_view title, std::string_view text, bool utf8 = false);

    std::ostream& out_;
    ToTerminal toTerminal_;
};

}  // namespace qm
