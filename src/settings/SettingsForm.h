#pragma once
// The fields of the "全局设置" window, one per control, and the two copies
// between the window and the store. Which control edits which key, and how,
// is the table of SettingControls.h. Texts are Ansi (GBK) bytes.

#include <array>
#include <string>
#include <string_view>

#include "settings/ColourSchemeFile.h"
#include "settings/SettingControls.h"
#include "settings/SettingsStore.h"

namespace qm {

class SettingsForm {
public:
    struct Shortcut {
        bool enabled = false;
        int keyIndex = -1;  // into ShortcutTable::allowedKeys(); -1: nothing chosen
        bool operator==(const Shortcut&) const = default;
    };

    // The UISkin list's first entry; it stands for "no interface skin file".
    static const std::string& noUiSkinEntry();

    // The controls' initial state: the shipped default settings.
    static SettingsForm initial();

    // "copies the store into the window". A list keeps its selection when the
    // stored value names none of its entries.
    void fromStore(const SettingsStore& store);
    // "copies the window into the store". "[显示行号]" has no control and
    // keeps its value; a list without a selection leaves its key alone.
    void toStore(SettingsStore& store) const;

    // Check boxes (SettingControlKind::Check).
    bool checked(SettingKey key) const { return field(key).checked; }
    void setChecked(SettingKey key, bool on) { field(key).checked = on; }

    // Selected index of a fixed list (FlagList, IndexList, CodePage); -1: none.
    int selectedIndex(SettingKey key) const { return field(key).index; }
    void setSelectedIndex(SettingKey key, int index) { field(key).index = index; }

    // Text of a text box, font name box or list with a text (Text,
    // IntegerText, UiSkinList). Signature lines are broken by CR LF.
    const std::string& text(SettingKey key) const { return field(key).text; }
    void setText(SettingKey key, std::string_view ansi) { field(key).text.assign(ansi); }

    // Colour pickers, 0x00BBGGRR.
    int colour(SettingKey key) const { return field(key).colour; }
    void setColour(SettingKey key, int bgr) { field(key).colour = bgr; }

    // The six shortcut check boxes and key lists, in ShortcutTable order.
    const Shortcut& shortcut(int action) const { return shortcuts_[action]; }
    void setShortcut(int action, const Shortcut& value) { shortcuts_[action] = value; }

    // The three sliders of the colour scheme, as values (not positions).
    const ColourSchemeValues& schemeValues() const { return scheme_; }
    void setSchemeValues(const ColourSchemeValues& values) { scheme_ = values; }

    bool operator==(const SettingsForm&) const = default;

private:
    struct Field {
        bool checked = false;
        int index = -1;
        std::string text;
        int colour = 0;
        bool operator==(const Field&) const = default;
    };
    const Field& field(SettingKey key) const { return fields_[static_cast<size_t>(key)]; }
    Field& field(SettingKey key) { return fields_[static_cast<size_t>(key)]; }

    std::array<Field, kSettingCount> fields_{};
    std::array<Shortcut, ShortcutTable::kActions> shortcuts_{};
    ColourSchemeValues scheme_{};
};

}  // namespace qm
