#include "editor/ClipboardCommands.h"

#include "editor/LineMerge.h"

namespace qm {

void ClipboardCommands::cut() {
    const std::string selection = editor_.selectedText();
    if (selection.empty()) return;  // an empty cut would only clear the clipboard
    clipboard_.setText(selection);
    editor_.replaceSelection({});
}

void ClipboardCommands::copy() {
    const std::string selection = editor_.selectedText();
    if (!selection.empty()) clipboard_.setText(selection);
}

void ClipboardCommands::deleteSelection() {
    editor_.replaceSelection({});
}

void ClipboardCommands::cutToSlot(int n) {
    slots_.set(n, editor_.selectedText());
    editor_.replaceSelection({});
}

void ClipboardCommands::copyToSlot(int n) {
    slots_.set(n, editor_.selectedText());
}

void ClipboardCommands::pasteSlot(int n) {
    editor_.replaceSelection(slots_.slot(n));
}

void ClipboardCommands::slotToSystem(int n) {
    clipboard_.setText(slots_.slot(n));
}

void ClipboardCommands::systemToSlot(int n) {
    slots_.set(n, clipboard_.text());
}

void ClipboardCommands::lineMergePasteBefore() {
    editor_.replaceSelection(LineMerge(clipboard_.text(), editor_.selectedText()));
}

void ClipboardCommands::lineMergePasteAfter() {
    editor_.replaceSelection(LineMerge(editor_.selectedText(), clipboard_.text()));
}

void ClipboardCommands::importAsPlainText() {
    editor_.replaceSelection(clipboard_.contentAsPlainText());
}

}  // namespace qm
