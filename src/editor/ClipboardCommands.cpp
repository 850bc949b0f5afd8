#include "editor/ClipboardCommands.h"

#include "editor/LineMerge.h"

namespace qm {

// Every command moves the widget's UTF-8 as it is: the clipboard, the slots
// and the editor all hold Unicode text.

void ClipboardCommands::cut() {
    const std::string selection(editor_.selectedTextUtf8());
    if (selection.empty()) return;  // an empty cut would only clear the clipboard
    clipboard_.setText(selection);
    editor_.replaceSelectionUtf8({});
}

void ClipboardCommands::copy() {
    const std::string selection(editor_.selectedTextUtf8());
    if (!selection.empty()) clipboard_.setText(selection);
}

void ClipboardCommands::deleteSelection() {
    editor_.replaceSelectionUtf8({});
}

void ClipboardCommands::cutToSlot(int n) {
    slots_.set(n, editor_.selectedTextUtf8());
    editor_.replaceSelectionUtf8({});
}

void ClipboardCommands::copyToSlot(int n) {
    slots_.set(n, editor_.selectedTextUtf8());
}

void ClipboardCommands::pasteSlot(int n) {
    editor_.replaceSelectionUtf8(slots_.slot(n));
}

void ClipboardCommands::slotToSystem(int n) {
    clipboard_.setText(slots_.slot(n));
}

void ClipboardCommands::systemToSlot(int n) {
    slots_.set(n, clipboard_.text());
}

void ClipboardCommands::lineMergePasteBefore() {
    editor_.replaceSelectionUtf8(LineMerge(clipboard_.text(), editor_.selectedTextUtf8()));
}

void ClipboardCommands::lineMergePasteAfter() {
    editor_.replaceSelectionUtf8(LineMerge(editor_.selectedTextUtf8(), clipboard_.text()));
}

void ClipboardCommands::importAsPlainText() {
    editor_.replaceSelectionUtf8(clipboard_.contentAsPlainText());
}

}  // namespace qm
