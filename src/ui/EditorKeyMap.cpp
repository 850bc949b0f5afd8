/*
 * Maps key presses in a watched object to EditorKey commands and runs the action bound to each
 * command. commandFor first checks the six configurable shortcuts from the settings'
 * ShortcutTable. It then checks fixed keys grouped by the exact modifier set: none, Alt only, or
 * Ctrl only. eventFilter sees both ShortcutOverride and KeyPress. For a key with a bound action,
 * it accepts the override so window shortcuts can't take the key, then runs the action on the key
 * press. Keys with no command or no bound action go on to the watched object.
 */
#include "ui/EditorKeyMap.h"

#include <QKeyEvent>

#include "settings/SettingsStore.h"

namespace qm {
namespace {

// Windows virtual-key codes of the configurable shortcuts to Qt keys.
int qtKeyOf(int virtualKey) {
    // Codes 112–123 are F1–F12, so for example 115 gives Qt::Key_F1 + 3, which is F4.
    if (virtualKey >= 112 && virtualKey <= 123) return Qt::Key_F1 + (virtualKey - 112);
    return virtualKey;  // letters and digits share their codes
}

bool configurable(const QKeyEvent& event, const ShortcutTable& table, EditorKey& command) {
    // Slot i of the table maps to actions[i], so this order must follow the table's slots.
    static const EditorKey actions[] = {EditorKey::OpenArchive,    EditorKey::OpenExtensions,
                                        EditorKey::OpenSettings,   EditorKey::EncodingToUtf8,
                                        EditorKey::EncodingToAnsi, EditorKey::EncodingToUnicode};
    // Only Ctrl, Shift and Alt count; other modifier bits are masked off before comparing.
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    for (int i = 0; i < ShortcutTable::kActions; ++i) {
        // Disabled slots and slots with key code 0 are skipped.
        if (!table.enabled(i) || table.keyCode(i) == 0 || event.key() != qtKeyOf(table.keyCode(i))) continue;
        // Configurable shortcuts always need Shift, plus Ctrl when needsCtrl(i). For example, in a
        // needsCtrl slot with code 116, Ctrl+Shift+F5 matches but Shift+F5 alone does not.
        const Qt::KeyboardModifiers wanted =
            ShortcutTable::needsCtrl(i) ? (Qt::ControlModifier | Qt::ShiftModifier) : Qt::ShiftModifier;
        if (mods != wanted) continue;
        command = actions[i];
        return true;
    }
    return false;
}

}  // namespace

EditorKeyMap::EditorKeyMap(const SettingsStore& settings, QObject* parent) : QObject(parent), settings_(settings) {}

bool EditorKeyMap::commandFor(const QKeyEvent& event, const SettingsStore& settings, EditorKey& command) {
    // The table is read from the settings on every call, so changed shortcuts take effect at the
    // next key press.
    if (configurable(event, settings.shortcuts(), command)) return true;
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const int key = event.key();
    if (mods == Qt::NoModifier) {
        // The comma expression stores the command and returns true in one statement.
        if (key == Qt::Key_Backspace) return command = EditorKey::Backspace, true;
        if (key == Qt::Key_Menu) return command = EditorKey::ContextMenu, true;
        return false;
    }
    if (mods == Qt::AltModifier) {
        switch (key) {
            case Qt::Key_Left:
                return command = EditorKey::TimeBack, true;
            case Qt::Key_Right:
                return command = EditorKey::TimeForward, true;
            case Qt::Key_D:
                return command = EditorKey::MoveSelectionRight, true;
            case Qt::Key_A:
                return command = EditorKey::MoveSelectionLeft, true;
            default:
                return false;
        }
    }
    // Any other combination, such as Ctrl+Alt or Ctrl+Shift, has no fixed command.
    if (mods != Qt::ControlModifier) return false;
    switch (key) {
        case Qt::Key_S:
            command = EditorKey::Save;
            return true;
        case Qt::Key_G:
            command = EditorKey::SaveAndQuit;
            return true;
        case Qt::Key_Q:
            command = EditorKey::NewDocument;
            return true;
        case Qt::Key_W:
            command = EditorKey::SaveAs;
            return true;
        case Qt::Key_E:
            command = EditorKey::CopyWholeText;
            return true;
        case Qt::Key_R:
            command = EditorKey::ReplaceFromClipboard;
            return true;
        case Qt::Key_A:
            command = EditorKey::SelectAll;
            return true;
        // Ctrl+1 and Ctrl+F both search; Ctrl+2 and Ctrl+H both replace.
        case Qt::Key_1:
        case Qt::Key_F:
            command = EditorKey::Search;
            return true;
        case Qt::Key_2:
        case Qt::Key_H:
            command = EditorKey::Replace;
            return true;
        case Qt::Key_3:
            command = EditorKey::CombineTools;
            return true;
        case Qt::Key_4:
            command = EditorKey::Batch;
            return true;
        case Qt::Key_5:
            command = EditorKey::Analysis;
            return true;
        case Qt::Key_6:
            command = EditorKey::FileOperations;
            return true;
        case Qt::Key_7:
            command = EditorKey::TemporaryRun;
            return true;
        case Qt::Key_8:
            command = EditorKey::QuickFunctions;
            return true;
        case Qt::Key_Z:
            command = EditorKey::Undo;
            return true;
        case Qt::Key_V:
            command = EditorKey::Paste;
            return true;
        default:
            return false;
    }
}

bool EditorKeyMap::eventFilter(QObject* watched, QEvent* event) {
    // Events other than these two key events get the base class's default handling.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    EditorKey command;
    // With no command, returning false lets the event continue to the watched object.
    if (!commandFor(*keyEvent, settings_, command)) return false;
    auto it = actions_.find(command);
    // A command with no bound action, or one bound to an empty function, falls through as well.
    if (it == actions_.end() || !it->second) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no window shortcut takes it before the editor.
        event->accept();
        return true;
    }
    // On KeyPress, the action's result decides whether the watched object still receives the key.
    return it->second();
}

}  // namespace qm
