#pragma once
// Real-time edit mode ("[频繁备份]", the menu entry "&A 实时编辑模式"): while
// on, a document with a path is saved right after each change the editor
// reports, so the file on disk follows the text. The mode lives in the
// settings and survives restarts.

#include <string>

#include "document/DocumentSession.h"

namespace qm {

class SettingsStore;

class RealTimeEdit {
public:
    RealTimeEdit(SettingsStore& settings, DocumentSession& document) : settings_(settings), document_(document) {}

    // Ansi texts of the menu entry, the mode label on the main bar and the
    // title icon's tooltip while on and right after switching off.
    static const std::string& menuText();       // "&A 实时编辑模式"
    static const std::string& modeLabelText();  // "实时编辑模式"
    static const std::string& tooltip(bool on);

    bool on() const;

    // The menu entry: flips the mode and writes the settings file at once.
    // Returns the new state (the check mark, and whether the mode label shows).
    bool toggle();

    // After a save point was reached (each typed character in save-point
    // mode), Ctrl+Z, Ctrl+V, time back and time forward: saves while on and
    // the document has a path. True when it saved.
    bool saveIfOn();

    // The picture beside the title and its tooltip. While on: the real-time
    // picture. Right after switching off: the modified picture with its
    // tooltip, until the document shows a picture of its own again (asked
    // on every refresh of the title, which follows each such change).
    struct TitleIcon {
        bool realTimePicture = false;
        DocumentIcon icon = DocumentIcon::None;  // when not realTimePicture
        std::string tooltip;                     // Ansi
    };
    TitleIcon titleIcon() const;

private:
    SettingsStore& settings_;
    DocumentSession& document_;
    // The document's picture when the mode was switched off; while it still
    // shows, the switch-off picture stands in for it.
    mutable bool offPictureShown_ = false;
    DocumentIcon iconAtSwitchOff_ = DocumentIcon::None;
    std::string tooltipAtSwitchOff_;
};

}  // namespace qm
