/*
 * Copies settings between the store and the window's form. Both directions walk the same
 * settingControls() table, and each control's kind decides how its Field is read or written. Lists
 * map stored values to positions: a stored integer minus an offset, a code page number, or a key
 * code. fromStore keeps a field's previous selection when the stored value matches no entry, and
 * toStore skips a list that has no selection. The shortcut controls live in their own array rather
 * than in a Field. UISkin file names are shown without their four-character ".ini" ending, and the
 * ending is added back on the way to the store.
 */
#include "settings/SettingsForm.h"

#include <algorithm>
#include <climits>

#include "base/AnsiText.h"
#include "settings/CodePageList.h"

namespace qm {
namespace {

const char* const kUiSkinExtension = ".ini";

// Clamps the long long result into int range. For example, "5000000000" becomes INT_MAX and
// "-5000000000" becomes INT_MIN.
int textAsInteger(std::string_view text) {
    const long long v = ansi::leadingNumber(text);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Linear search of the allowed key codes. A code that is not in the list gives -1, and callers
// then keep their previous key index.
int allowedKeyIndex(int keyCode) {
    const auto& keys = ShortcutTable::allowedKeys();
    auto it = std::find(keys.begin(), keys.end(), keyCode);
    return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

// The comparison ignores case, so "Blue.ini" and "Blue.INI" both match. Texts shorter than four
// bytes never match.
bool endsWithIni(std::string_view text) {
    return text.size() >= 4 && ansi::upperAscii(text.substr(text.size() - 4)) == ".INI";
}

}  // namespace

const std::string& SettingsForm::noUiSkinEntry() {
    return controlText("[不使用]");
}

SettingsForm SettingsForm::initial() {
    SettingsForm form;
    // Every field starts from the shipped defaults, so a stored value that fromStore cannot map
    // still shows a default.
    form.fromStore(SettingsStore::withDefaults());
    return form;
}

void SettingsForm::fromStore(const SettingsStore& store) {
    for (const SettingControl& control : settingControls()) {
        Field& f = field(control.key);
        const SettingKey key = control.key;
        switch (control.kind) {
            case SettingControlKind::None:
                break;
            case SettingControlKind::Check:
                f.checked = store.flag(key);
                break;
            case SettingControlKind::FlagList:
                f.index = store.flag(key) ? 1 : 0;
                break;
            case SettingControlKind::IndexList: {
                // The subtraction is done in long long so that an integer near INT_MIN cannot
                // overflow. For example, with offset 1 a stored 3 selects index 2, and a stored 0
                // gives -1, which is out of range and leaves the index unchanged.
                const long long index = static_cast<long long>(store.integer(key)) - control.indexOffset;
                if (index >= 0 && index < static_cast<long long>(control.choices.size())) f.index = int(index);
                break;
            }
            case SettingControlKind::IntegerText:
                f.text = std::to_string(store.integer(key));
                break;
            case SettingControlKind::Text:
                f.text = store.text(key);
                break;
            case SettingControlKind::UiSkinList: {
                std::string_view file = store.text(key);
                if (endsWithIni(file)) file.remove_suffix(4);
                // "Blue.INI" shows as "Blue". An empty file name shows as the no-skin entry.
                f.text = file.empty() ? noUiSkinEntry() : std::string(file);
                break;
            }
            case SettingControlKind::Colour:
                f.colour = store.integer(key);
                break;
            case SettingControlKind::CodePage:
                if (int index = CodePageList::indexOf(store.integer(key)); index >= 0) f.index = index;
                break;
            case SettingControlKind::Shortcuts:
                // Each action takes its enabled flag directly, but takes a key index only when its
                // key code is one of the allowed keys.
                for (int action = 0; action < ShortcutTable::kActions; ++action) {
                    Shortcut& s = shortcuts_[action];
                    s.enabled = store.shortcuts().enabled(action);
                    if (int index = allowedKeyIndex(store.shortcuts().keyCode(action)); index >= 0) s.keyIndex = index;
                }
                break;
        }
    }
}

void SettingsForm::toStore(SettingsStore& store) const {
    for (const SettingControl& control : settingControls()) {
        const Field& f = field(control.key);
        const SettingKey key = control.key;
        switch (control.kind) {
            case SettingControlKind::None:
                break;
            case SettingControlKind::Check:
                store.setFlag(key, f.checked);
                break;
            case SettingControlKind::FlagList:
                // Index 1 means true. Index 0, or no selection (-1), stores false.
                store.setFlag(key, f.index == 1);
                break;
            case SettingControlKind::IndexList:
                // Adds the offset back, mirroring fromStore. For example, index 2 with offset 1
                // stores 3.
                if (f.index >= 0) store.setInteger(key, f.index + control.indexOffset);
                break;
            case SettingControlKind::IntegerText:
                // A text without a leading number still writes a value, as computed by
                // leadingNumber.
                store.setInteger(key, textAsInteger(f.text));
                break;
            case SettingControlKind::Text:
                store.setText(key, f.text);
                break;
            case SettingControlKind::UiSkinList:
                store.setText(key,
                              f.text.empty() || f.text == noUiSkinEntry() ? std::string() : f.text + kUiSkinExtension);
                break;
            case SettingControlKind::Colour:
                store.setInteger(key, f.colour);
                break;
            case SettingControlKind::CodePage:
                if (f.index >= 0 && f.index < static_cast<int>(CodePageList::entries().size()))
                    store.setInteger(key, CodePageList::entries()[f.index].number);
                break;
            case SettingControlKind::Shortcuts: {
                ShortcutTable table;
                const auto& keys = ShortcutTable::allowedKeys();
                for (int action = 0; action < ShortcutTable::kActions; ++action) {
                    const Shortcut& s = shortcuts_[action];
                    const bool chosen = s.keyIndex >= 0 && s.keyIndex < static_cast<int>(keys.size());
                    // An action without a valid key index is written with key code 0.
                    table.set(action, s.enabled, chosen ? keys[s.keyIndex] : 0);
                }
                store.setShortcuts(table);
                break;
            }
        }
    }
}

}  // namespace qm
