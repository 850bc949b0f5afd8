#pragma once
// One document over the real editor widget, wired as the main window wires
// it: the time tree with its save-point mode from the settings and the
// text-changed bookkeeping, a private data root, scripted prompt and file
// dialogs. Test fixtures derive from it.

#include <string>

#include "document/DocumentBookkeeping.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "editor/EditorTimeTree.h"
#include "editor/TimeTree.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/ScintillaTestSupport.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedPrompt.h"

namespace qm::test {

class SessionRig {
public:
    explicit SessionRig(DocumentHooks hooks = {}) : session(editor, settings, prompt, dialogs, std::move(hooks)) {
        widget.resize(600, 400);
        editor.setChangeObserver(&bookkeeping);
        timeTree.setSavePointModeSource([this] { return settings.flag(SettingKey::SavePointMode); });
    }
    ~SessionRig() { editor.setChangeObserver(nullptr); }

    std::string editorText() { return std::string(editor.wholeTextUtf8()); }

    DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    ScintillaWidget widget;
    EditorAccess editor{widget, settings};
    TimeTree timeTree{10};
    EditorTimeTree timeTreeEditor{editor};
    ScriptedPrompt prompt;
    ScriptedFileDialog dialogs;
    DocumentSession session;
    DocumentBookkeeping bookkeeping{session, timeTree, timeTreeEditor};
};

}  // namespace qm::test
