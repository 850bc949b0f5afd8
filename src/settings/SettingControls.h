#pragma once
// Which control of the "全局设置" window edits which key, and how the key's
// value is taken from that control. One row per key, in key order.

#include <array>
#include <string>
#include <vector>

#include "settings/SettingKey.h"

namespace qm {

enum class SettingControlKind {
    None,         // no control ("[显示行号]" is switched from the margin's menu)
    Check,        // a check box: ticked
    FlagList,     // a list of two entries: the flag is on when the second is selected
    IndexList,    // a list: selected index + indexOffset
    IntegerText,  // a list or box whose text is taken as an integer
    Text,         // a text box, font name box or editable list: its text
    UiSkinList,   // the UISkin list: list text + ".ini"
    Colour,       // a colour picker: 0x00BBGGRR
    CodePage,     // the ANSI code-page list: the entry's number
    Shortcuts,    // six check boxes with key lists
};

struct SettingControl {
    SettingKey key;
    SettingControlKind kind;
    const char* caption;               // UTF-8, as the window shows it; may be empty
    std::vector<const char*> choices;  // UTF-8 list entries of a fixed list
    int indexOffset = 0;               // IndexList only
};

// Index == static_cast<int>(key).
const std::array<SettingControl, kSettingCount>& settingControls();

inline const SettingControl& settingControl(SettingKey key) {
    return settingControls()[static_cast<size_t>(key)];
}

// The captions of the six shortcut check boxes, in ShortcutTable order (UTF-8).
const std::array<const char*, 6>& shortcutCaptions();

// Ansi text of a UTF-8 caption or list entry.
const std::string& controlText(const char* utf8);

}  // namespace qm
