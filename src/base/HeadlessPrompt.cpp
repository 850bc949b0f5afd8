/*
 * Answers every prompt without a user by writing it as one line to a stream, standard error by
 * default, and flushing it. Confirm always answers Yes, and input returns its default text. A
 * converter, when given, rewrites lines for the terminal.
 */
#include "base/HeadlessPrompt.h"

#include <iostream>

namespace qm {

HeadlessPrompt::HeadlessPrompt() : HeadlessPrompt(std::cerr) {}

HeadlessPrompt::HeadlessPrompt(std::ostream& out, ToTerminal toTerminal)
    : out_(out), toTerminal_(std::move(toTerminal)) {}

ConfirmResult HeadlessPrompt::confirm(std::string_view message, ConfirmLayout, std::string_view caption, bool) {
    write(caption, message);
    // The layout and the last flag are ignored, so the answer never varies.
    return ConfirmResult::Yes;
}

void HeadlessPrompt::message(std::string_view text, std::string_view title, MessageIcon) {
    write(title, text);
}

std::optional<std::string> HeadlessPrompt::input(std::string_view prompt, std::string_view title,
                                                 std::string_view defaultText) {
    write(title, prompt, true);
    return std::string(defaultText);
}

// One line per message: "title: text", the message's CR LF breaks as plain
// line breaks.
void HeadlessPrompt::write(std::string_view title, std::string_view text, bool utf8) {
    std::string line(title);
    // An empty title gives the bare text, with no ": " prefix.
    if (!line.empty()) line += ": ";
    for (char c : text) {
        if (c != '\r') line += c;
    }
    line += '\n';
    // Input passes utf8 true and so skips the conversion. Confirm and message lines are converted
    // only when a converter is set.
    out_ << (toTerminal_ && !utf8 ? toTerminal_(line) : line);
    out_.flush();
}

}  // namespace qm
