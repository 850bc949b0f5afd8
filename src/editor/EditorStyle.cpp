/*
 * Collects the editor's appearance from the settings into one EditorStyle value: fonts, colours,
 * the line-number margin, the caret and the context menu choice. Face names are stored as Ansi
 * text and converted to UTF-8, and two numbers are bounded before they reach the widget.
 */
#include "editor/EditorStyle.h"

#include <algorithm>

#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"

namespace qm {
namespace {

// A single space in the settings file means "no face" as much as an empty value.
std::string faceOf(const SettingsStore& settings, SettingKey key) {
    const std::string& ansi = settings.text(key);
    // An empty value or one of only spaces returns an empty name without conversion: "" and "   "
    // give the same result.
    if (ansi.find_first_not_of(' ') == std::string::npos) return {};
    return ansiToUtf8(ansi);
}

}  // namespace

EditorStyle editorStyleFromSettings(const SettingsStore& settings) {
    EditorStyle style;
    style.textFont = {faceOf(settings, SettingKey::FontFace), settings.integer(SettingKey::FontSize),
                      settings.flag(SettingKey::FontBold)};
    style.textColour = settings.integer(SettingKey::TextColour);
    style.textBackground = settings.integer(SettingKey::EditorBackgroundColour);

    style.lineNumberFont = {faceOf(settings, SettingKey::LineNumberFontFace),
                            settings.integer(SettingKey::LineNumberFontSize),
                            settings.flag(SettingKey::LineNumberFontBold)};
    style.lineNumberColour = settings.integer(SettingKey::LineNumberColour);
    style.lineNumberBackground = settings.integer(SettingKey::LineNumberBackColour);
    style.showLineNumbers = settings.flag(SettingKey::ShowLineNumbers);
    // A negative width becomes 0.
    style.lineNumberExtraWidth = std::max(0, settings.integer(SettingKey::LineNumberExtraWidth));

    style.widgetBackground = settings.integer(SettingKey::BackgroundColour);
    style.selectionColour = settings.integer(SettingKey::SelectionForeColour);
    style.selectionBackground = settings.integer(SettingKey::SelectionBackColour);
    style.caretColour = settings.integer(SettingKey::CaretColour);
    // Values outside 1 to 3 are pulled to the nearer end: 5 gives 3, and 0 gives 1.
    style.caretWidth = std::clamp(settings.integer(SettingKey::CaretWidth), 1, 3);

    // Inverted: the widget's menu is on only when the program's own menu setting is off.
    style.widgetContextMenu = !settings.flag(SettingKey::OwnContextMenu);
    return style;
}

}  // namespace qm
