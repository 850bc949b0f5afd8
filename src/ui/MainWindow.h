#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "appearance/InterfaceSkin.h"
#include "backup/CopyStore.h"
#include "backup/LiveBackup.h"
#include "backup/RealTimeEdit.h"
#include "backup/TextMonitor.h"
#include "base/UserPrompt.h"
#include "document/DocumentBookkeeping.h"
#include "document/DocumentSession.h"
#include "editor/EditCommands.h"
#include "editor/EditorAccess.h"
#include "editor/EditorTimeTree.h"
#include "editor/TimeTree.h"
#include "extensions/ExtensionLibrary.h"
#include "extensions/PluginExchange.h"
#include "largefile/ChunkSet.h"
#include "largefile/ChunkedLargeFiles.h"
#include "platform/ProcessLauncher.h"
#include "platform/QtClipboard.h"
#include "platform/ScintillaWidget.h"
#include "settings/HabitStore.h"
#include "ui/Feature.h"
#include "ui/MainExchangeHost.h"
#include "ui/QtFileDialog.h"
#include "ui/QtPrompt.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;

namespace qm {

class BottomBar;
class LeftMenuColumn;
class ToolBarStrip;
class TopBar;
class DocumentWarningBar;
class ChunkWindow;
class LiveBackupTimer;
class MonitorTimer;
class MonitorWindow;
class SaveIndicatorBar;
class TimedSaveWindow;
class ContextMenu;
class QuickDirectoryTree;
class RecentFilesList;
class EditorKeyMap;
class ExtensionLibraryWindow;
class PluginExchangeTimer;
class QuickFunctionPanel;
class SettingsStore;
class SettingsWindow;
class TransparencyMenu;
class UpdateNotice;

// Wires the windows and models together; holds none of their logic.
class MainWindow : public QMainWindow, private FeatureHost {
    Q_OBJECT
public:
    explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    ScintillaWidget& editorWidget() override { return *widget_; }
    EditorAccess& editor() { return editor_; }
    DocumentSession& document() { return document_; }
    TimeTree& timeTree() { return timeTree_; }
    ExtensionLibrary& extensions() { return library_; }
    PluginExchange& exchange() { return exchange_; }

    // "扩展功能库" and the quick-function panel "快捷功能" (Ctrl+8).
    void openExtensionLibrary();
    void showQuickFunctions();
    // "&S 监视模式" and the timed-save window "定时保存".
    void openMonitorWindow();
    void openTimedSaveWindow();
    // The live backup starts after the start-up restore, so the empty new
    // document never overwrites the last run's backup.
    void startLiveBackup();
    bool restoreLiveBackup();

    // The global settings window ("全局设置"), created on first use.
    void openSettingsWindow();
    // Applies fonts, colours, caret and line numbers from the settings.
    void applyAppearance();
    // The skin's pictures, sizes, colours, title and icon on every window
    // that shows them (nullopt: the default look).
    void showSkin(std::optional<InterfaceSkin> skin);

    // The file named on the command line, opened (command origin) and added
    // to the recent files once the window has been shown: not at its first
    // activation, which never comes without a window manager (or with
    // focus-stealing prevention).
    void openAtFirstActivation(const std::filesystem::path& file) { firstActivationFile_ = file; }

    // The chrome: the top bar, the toolbar ("工具条") and the left menu column.
    TopBar& topBar() { return *topBar_; }
    ToolBarStrip& toolBarStrip() { return *toolBar_; }
    LeftMenuColumn& leftMenuColumn() { return *leftMenu_; }
    // 主菜单: the left column (menu entries, quick directory, recent files).
    void toggleLeftColumn();
    bool leftColumnOpen() const;
    // What features register through (tests register commands with it).
    FeatureHost& featureHost() { return *this; }

    BottomBar& bottomBar() { return *bottomBar_; }
    UpdateNotice& updateNotice() { return *updateNotice_; }

    // The prompt of the close question and the window's own menus (tests
    // script it); the window's message boxes until set.
    void setPrompt(UserPrompt& prompt) { closePrompt_ = &prompt; }
    // "窗口透明度" of Habit.ini applied, with the transparency menu's check marks.
    void applyTransparency();
    TransparencyMenu& transparencyMenu() { return *transparencyMenu_; }
    // "&R 打开启动项": creates an empty start.txt after saying so, then opens
    // it with its associated program.
    void openStartFile();
    // "&F 重新打开一份Quillmere".
    static bool startAnotherCopy();
    // Dropped files, as if dropped on the editor (tests call it directly).
    void dropFiles(const std::vector<std::filesystem::path>& files);

    // Runs a chrome command; false when no feature provides it yet.
    bool runCommand(FeatureCommand command);
    bool provides(FeatureCommand command) const { return featureCommands_.count(command) > 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FeatureHost
    const FeatureContext& context() override { return *featureContext_; }
    void provide(FeatureCommand command, std::function<void()> run) override;
    void takeDrops(FeatureCommand command,
                   std::function<void(const std::vector<std::filesystem::path>&)> drop) override;
    void bindBuiltin(int id, std::function<void()> run) override { library_.bindBuiltin(id, std::move(run)); }
    ContextMenuHooks& contextMenuHooks() override;
    void addSidePane(QWidget* pane) override;
    void installFeatures();
    template <typename Event>
    void tellFeatures(Event event) {
        for (auto& feature : features_) event(*feature);
    }

    void buildMenus();
    void buildChrome(QWidget* editorColumn, QWidget* leftColumn);
    void refreshChrome();
    void bindKeys();
    void connectWidget();
    void refreshTitle();
    // "选择其他编码" of the lossy-save question.
    std::optional<TextEncoding> chooseSaveEncoding();
    void saveInRealTimeMode();
    void copyWholeText();
    void replaceFromClipboard();
    void openFileDialog();
    void reopenWithEncoding();
    void showChunkWindow();
    void showDropHint();
    // Position and size from "QUILLMERE" of Habit.ini, and back at close.
    void readGeometry();
    void writeGeometry();

    SettingsStore& settings_;
    QtPrompt prompt_;
    UserPrompt* closePrompt_ = &prompt_;
    HabitStore habits_;
    QtFileDialog fileDialogs_;
    ScintillaWidget* widget_;  // owned by the window (central widget)
    EditorAccess editor_;
    TimeTree timeTree_;
    EditorTimeTree timeTreeEditor_;
    DocumentSession document_;
    DocumentBookkeeping bookkeeping_;
    ChunkSet chunks_;
    ChunkedLargeFiles largeFiles_;
    ProcessLauncher launcher_;
    ExtensionLibrary library_;
    MainExchangeHost exchangeHost_;
    PluginExchange exchange_;
    PluginExchangeTimer* exchangeTimer_ = nullptr;
    QuickFunctionPanel* quickFunctions_ = nullptr;
    QPointer<ExtensionLibraryWindow> libraryWindow_;
    QtClipboard clipboard_;
    CopyStore copies_;
    LiveBackup liveBackup_;
    RealTimeEdit realTime_;
    TextMonitor monitor_;
    LiveBackupTimer* liveBackupTimer_ = nullptr;
    MonitorTimer* monitorTimer_ = nullptr;
    QPointer<MonitorWindow> monitorWindow_;
    QPointer<TimedSaveWindow> timedSaveWindow_;
    SaveIndicatorBar* saveIndicator_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QAction* realTimeAction_ = nullptr;
    ContextMenu* contextMenu_ = nullptr;
    QuickDirectoryTree* quickTree_ = nullptr;
    RecentFilesList* recentList_ = nullptr;
    QSplitter* columns_ = nullptr;
    EditCommands commands_;
    EditorKeyMap* keyMap_ = nullptr;
    QPointer<SettingsWindow> settingsWindow_;
    QAction* pauseTimeTreeAction_ = nullptr;
    QLabel* documentIcon_ = nullptr;
    DocumentWarningBar* warningBar_ = nullptr;
    BottomBar* bottomBar_ = nullptr;
    QPointer<ChunkWindow> chunkWindow_;
    QLabel* dropHint_ = nullptr;
    QTimer* dropHintTimer_ = nullptr;
    std::filesystem::path firstActivationFile_;
    bool shownOnce_ = false;
    QMenu* mainMenu_ = nullptr;
    TopBar* topBar_ = nullptr;
    ToolBarStrip* toolBar_ = nullptr;
    LeftMenuColumn* leftMenu_ = nullptr;
    std::optional<InterfaceSkin> skin_;
    TransparencyMenu* transparencyMenu_ = nullptr;
    UpdateNotice* updateNotice_ = nullptr;

    std::unique_ptr<FeatureContext> featureContext_;
    std::map<FeatureCommand, std::function<void()>> featureCommands_;
    std::map<FeatureCommand, std::function<void(const std::vector<std::filesystem::path>&)>> featureDrops_;
    std::vector<std::unique_ptr<Feature>> features_;
};

}  // namespace qm
