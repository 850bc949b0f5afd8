#pragma once
// The keyboard commands of the editor: which key does what. The actions are
// the main window's; keys whose action is not bound yet fall through to the
// widget.

#include <QObject>
#include <functional>
#include <map>

class QKeyEvent;

namespace qm {

class SettingsStore;

enum class EditorKey {
    Backspace,
    Save,
    SaveAndQuit,
    NewDocument,
    SaveAs,
    CopyWholeText,
    ReplaceFromClipboard,
    SelectAll,
    Search,
    Replace,
    CombineTools,
    Batch,
    Analysis,
    FileOperations,
    TemporaryRun,
    QuickFunctions,
    TimeBack,
    TimeForward,
    Undo,
    Paste,
    MoveSelectionRight,
    MoveSelectionLeft,
    ContextMenu,
    // The six configurable shortcuts.
    OpenArchive,
    OpenExtensions,
    OpenSettings,
    EncodingToUtf8,
    EncodingToAnsi,
    EncodingToUnicode,
};

class EditorKeyMap : public QObject {
    Q_OBJECT
public:
    // The configurable shortcuts are read from the settings at each key press.
    explicit EditorKeyMap(const SettingsStore& settings, QObject* parent = nullptr);

    // The action of a key; returning true consumes the key.
    using Action = std::function<bool()>;
    void bind(EditorKey key, Action action) { actions_[key] = std::move(action); }

    // Which command a key press stands for, if any.
    static bool commandFor(const QKeyEvent& event, const SettingsStore& settings, EditorKey& command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const SettingsStore& settings_;
    std::map<EditorKey, Action> actions_;
};

}  // namespace qm
