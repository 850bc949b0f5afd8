#pragma once
// How a feature plugs into the main window. The main window keeps the
// shared pieces (editor, document, settings, prompt, exchange) and hands
// them to each feature through `FeatureHost`; a feature registers what it
// brings (the command behind a toolbar button or key, built-in extension
// IDs, context-menu entries) and hears the document's events. Adding a
// feature is adding its folder and one line to `createFeatures()`.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace qm {

class ClipboardPort;
struct ContextMenuHooks;
class DocumentSession;
class EditorAccess;
class ExtensionLibrary;
class FileDialogPort;
class HabitStore;
struct InterfaceSkin;
class ScintillaWidget;
class SettingsStore;
class TimeTree;
class UserPrompt;

// The commands the window's chrome (toolbar, top bar, left column, keys and
// `start:` verbs) offers. A command no feature provides is shown disabled.
enum class FeatureCommand {
    Search,           // 搜索, Ctrl+1 / Ctrl+F
    Replace,          // 替换, Ctrl+2 / Ctrl+H
    Combine,          // 组合, Ctrl+3
    Batch,            // 批量, Ctrl+4
    Analysis,         // 分析, Ctrl+5
    FileOperations,   // 文件, Ctrl+6
    TemporaryRun,     // 运行, Ctrl+7
    Archive,          // Zerva, Ctrl+Shift+S, start:zerva
    Knowledge,        // 知识库, start:wiki / start:help
    Locate,           // 定位
    MarkdownPreview,  // the Markdown pane's toggle
};

// The shared pieces, all owned by the main window and alive as long as it.
struct FeatureContext {
    QWidget& window;  // parent of tool windows
    SettingsStore& settings;
    HabitStore& habits;
    UserPrompt& prompt;
    FileDialogPort& files;
    EditorAccess& editor;
    DocumentSession& document;
    TimeTree& timeTree;
    ClipboardPort& clipboard;
    ExtensionLibrary& extensions;
};

class FeatureHost {
public:
    virtual ~FeatureHost() = default;
    virtual const FeatureContext& context() = 0;
    // What a chrome command does; the last provider wins.
    virtual void provide(FeatureCommand command, std::function<void()> run) = 0;
    // Files dropped on the command's toolbar button go to `drop` instead of
    // being opened (the button of "文件" takes the files into its window).
    virtual void takeDrops(FeatureCommand command,
                           std::function<void(const std::vector<std::filesystem::path>&)> drop) {}
    // A built-in extension ID of the extension library.
    virtual void bindBuiltin(int id, std::function<void()> run) = 0;
    // The editor's context menu entries a feature fills in.
    virtual ContextMenuHooks& contextMenuHooks() = 0;
    // The widget itself, for what only the widget knows (its lexer); text
    // goes through context().editor.
    virtual ScintillaWidget& editorWidget() = 0;
    // A pane right of the editor; the divider between them can be dragged.
    virtual void addSidePane(QWidget* pane) = 0;
};

class Feature {
public:
    virtual ~Feature() = default;
    // Called once, after the main window and its shared pieces exist.
    virtual void install(FeatureHost& host) = 0;

    // Document events.
    virtual void documentOpened() {}
    virtual void documentSaved() {}
    virtual void textChanged() {}
    // The interface skin shown now (nullptr: none); valid until the next call.
    virtual void skinChanged(const InterfaceSkin* skin) {}
    // Before the window closes; the feature closes its windows.
    virtual void closing() {}
};

// Every feature of the program, in the order they are installed.
std::vector<std::unique_ptr<Feature>> createFeatures();

}  // namespace qm
