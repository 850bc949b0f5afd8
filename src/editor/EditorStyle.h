#pragma once
// The editor's appearance as plain values, taken from the settings and handed
// to the widget adapter. Colours are Windows colour values (0x00BBGGRR), the
// form the settings store and the widget both use.

#include <string>

namespace qm {

class SettingsStore;

struct EditorFont {
    std::string faceUtf8;  // empty: leave the face as it is
    int pointSize = 0;     // 0 or less: leave the size as it is
    bool bold = false;
};

struct EditorStyle {
    // The widget's default style and text style 0.
    EditorFont textFont;
    int textColour = 0;
    int textBackground = 0xFFFFFF;

    // The line-number margin.
    EditorFont lineNumberFont;
    int lineNumberColour = 0;
    int lineNumberBackground = 0xFFFFFF;
    bool showLineNumbers = true;
    int lineNumberExtraWidth = 0;  // pixels of the second margin after the numbers

    // The widget as a whole.
    int widgetBackground = 0xFFFFFF;
    int selectionColour = 0xFFFFFF;
    int selectionBackground = 0;
    int caretColour = 0;
    int caretWidth = 1;  // pixels, 1 to 3

    // The widget's own context menu; off when the program shows its own.
    bool widgetContextMenu = false;

    bool operator==(const EditorStyle&) const = default;
};

// Keys 15-17, 41-46, 49, 50 and 54-59, and "[右键菜单]".
EditorStyle editorStyleFromSettings(const SettingsStore& settings);

}  // namespace qm
