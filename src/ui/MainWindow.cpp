/*
 * Builds the main editor window and wires its parts together. The member initialisers create the
 * Scintilla widget, editor access and document session, whose DocumentHooks call back into the
 * window, along with chunks, plug-in exchange, backups and monitor. The constructor body lays out
 * the editor column, left column, chrome, context menu, timers and status bar, then binds keys,
 * connects widget signals and installs features. Features register commands with provide() and
 * drop takers with takeDrops(); menus, bars and keys reach them through runCommand(). Closing asks
 * about unsaved text; the destructor flushes the backup and deletes the widget before the other
 * members.
 */
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFile>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/InternalClipboards.h"
#include "platform/QtText.h"
#include "recent/PathList.h"
#include "settings/HabitStore.h"
#include "settings/PathText.h"
#include "settings/SettingsStore.h"
#include "settings/WindowHabits.h"
#include "ui/AboutWindow.h"
#include "ui/BottomBar.h"
#include "ui/ChunkWindow.h"
#include "ui/ContextMenu.h"
#include "ui/DocumentWarningBar.h"
#include "ui/EditorKeyMap.h"
#include "ui/EncodingChoiceWindow.h"
#include "ui/ExtensionLibraryWindow.h"
#include "ui/Feature.h"
#include "ui/FileDrops.h"
#include "ui/LargeFileMethodWindow.h"
#include "ui/LeftMenuColumn.h"
#include "ui/LiveBackupTimer.h"
#include "ui/LongStepProgress.h"
#include "ui/MonitorTimer.h"
#include "ui/MonitorWindow.h"
#include "ui/PluginExchangeTimer.h"
#include "ui/QuickDirectoryTree.h"
#include "ui/QuickFunctionPanel.h"
#include "ui/RecentFilesList.h"
#include "ui/SaveIndicatorBar.h"
#include "ui/SettingsWindow.h"
#include "ui/SkinPictures.h"
#include "ui/TimedSaveWindow.h"
#include "ui/ToolBarStrip.h"
#include "ui/TopBar.h"
#include "ui/TransparencyMenu.h"
#include "ui/UnpackProgress.h"
#include "ui/UpdateNotice.h"

namespace qm {
namespace {

// Caption and pattern pairs separated by '|', converted with ansiLiteral and handed to the file
// dialog in openFileDialog.
const char* const kOpenFilter =
    "常见文本文件（txt,ini,reg,lrc,csv,csv,inf,md）|*.TXT;*.ini;*.LRC;*.csv;*.bat;*.info;*.inf;*.reg;*.md|"
    "压缩的文本文件（zip,qutxt）|*.zip;*.qutxt|批处理（bat）|*.bat|XCE中文命令行脚本（XCE）|*.XCE|"
    "特殊文本文件（Tovra,txtv,txtlist）|*.Tovra;*.txtlist;*txtv|所有文件（*.*）|*.*";

}  // namespace

// DocumentSession reaches back into the window only through these hooks; each captures this and
// uses members that the constructor body creates later.
MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      prompt_(this),
      fileDialogs_(this),
      widget_(new ScintillaWidget(this)),
      editor_(*widget_, settings),
      timeTreeEditor_(editor_),
      document_(
          editor_, settings, prompt_, fileDialogs_,
          DocumentHooks{
              .stateChanged = [this] { refreshTitle(); },
              .openedByUser =
                  [this](const std::filesystem::path& p) {
                      // A file the user opened goes into the recent files in its ANSI form and
                      // refreshes the quick tree; features are told either way.
                      RecentFiles().add(DocumentSession::ansiFromPath(p));
                      if (quickTree_) quickTree_->refresh();
                      tellFeatures([](Feature& f) { f.documentOpened(); });
                  },
              .openedByCommand =
                  [this] {
                      // A file opened by a command refreshes only the recent list, not the quick
                      // tree.
                      if (recentList_) recentList_->refresh();
                      tellFeatures([](Feature& f) { f.documentOpened(); });
                  },
              .exchangeMarker = [this](std::string_view marker) { exchange_.writeMarker(marker); },
              .saveIndicator = [this] { saveIndicator_->start(realTime_.on()); },
              .afterSave =
                  [this](const std::filesystem::path& p, bool fromArchive) {
                      // After every save the copies are updated first, then features are told.
                      copies_.afterSave(p, fromArchive);
                      tellFeatures([](Feature& f) { f.documentSaved(); });
                  },
              .letEventsRun = [](int ms) { QApplication::processEvents(QEventLoop::AllEvents, ms); },
              .unpackInBackground = [this](const auto& work) { unpackWithProgress(this, work); },
              .moveToTrash =
                  [](const std::filesystem::path& p) { return QFile::moveToTrash(QString::fromStdString(p.string())); },
              .chooseEncoding = [this] { return chooseSaveEncoding(); },
          }),
      bookkeeping_(document_, timeTree_, timeTreeEditor_),
      chunks_(editor_, timeTree_, settings),
      largeFiles_(chunks_, [this] { showChunkWindow(); }),
      library_(launcher_),
      exchangeHost_(document_, editor_, *widget_),
      exchange_(exchangeHost_, settings),
      copies_(settings, prompt_),
      liveBackup_(settings),
      realTime_(settings, document_),
      monitor_(editor_, clipboard_, settings),
      commands_(editor_, timeTree_, timeTreeEditor_) {
    // Installs the window's prompt as the process-wide user prompt; the destructor clears it
    // again.
    setUserPrompt(&prompt_);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    warningBar_ = new DocumentWarningBar(
        document_, [this] { reopenWithEncoding(); }, central);
    column->addWidget(warningBar_);
    column->addWidget(widget_, 1);
    bottomBar_ = new BottomBar(
        document_, editor_, settings_,
        BottomBar::Actions{.quit = [this] { close(); }, .reopenWithEncoding = [this] { reopenWithEncoding(); }},
        central);
    column->addWidget(bottomBar_);
    // The left column: quick directory above the recent-files list.
    auto* left = new QSplitter(Qt::Vertical);
    // The quick tree and the recent list share this opener, so both treat a click as a user open.
    auto openFile = [this](const std::filesystem::path& p) { document_.open(p, 0, OpenOrigin::User); };
    quickTree_ = new QuickDirectoryTree(
        fileDialogs_, QuickDirectoryHooks{.openFile = openFile, .documentPath = [this] { return document_.path(); }},
        left);
    recentList_ = new RecentFilesList(openFile, left);
    // At start the recent files are shown and the other two groups folded.
    quickTree_->expandOnly(0);
    left->addWidget(quickTree_);
    left->addWidget(recentList_);
    buildChrome(central, left);

    contextMenu_ =
        new ContextMenu(ContextMenuPorts{editor_, *widget_, commands_, settings_, prompt_, fileDialogs_, clipboard_,
                                         InternalClipboards::global()},
                        ContextMenuHooks{.hideAuxiliaryPanels = [this] { quickFunctions_->hide(); },
                                         .afterWidgetPaste =
                                             [this] {
                                                 document_.markUnsaved();
                                                 // Deferred by a zero timer, so the real-time save
                                                 // runs after the widget's paste has reached the
                                                 // text.
                                                 QTimer::singleShot(0, this, [this] { saveInRealTimeMode(); });
                                             }},
                        this);

    // Only from here on can the plug-in exchange change the save encoding.
    exchangeHost_.setBottomBar(bottomBar_);
    exchangeTimer_ = new PluginExchangeTimer(exchange_, this);
    // The exchange timer's period comes from settings at start; the settings window can change it
    // later through setExchangeTimerPeriod.
    exchangeTimer_->startFromSettings(settings_);
    quickFunctions_ = new QuickFunctionPanel(library_, this);
    quickFunctions_->hide();

    saveIndicator_ = new SaveIndicatorBar(widget_);
    // Created but not started: startLiveBackup() starts it once the start-up restore has run.
    liveBackupTimer_ = new LiveBackupTimer(*widget_, liveBackup_, this);
    monitorTimer_ = new MonitorTimer(monitor_, this);
    modeLabel_ = new QLabel(this);
    statusBar()->addPermanentWidget(modeLabel_);
    // Entering or leaving monitor mode switches the mode label and icon through refreshTitle.
    connect(monitorTimer_, &MonitorTimer::activeChanged, this, [this] { refreshTitle(); });
    // The built-in "定时保存".
    library_.bindBuiltin(1001, [this] { openTimedSaveWindow(); });

    // The chunk machinery gets its method chooser, its way of marking the document unsaved and its
    // progress bar here; the session then routes large files to largeFiles_.
    chunks_.setMethodChooser(LargeFileMethodWindow::chooser(this));
    chunks_.setMarkUnsaved([this] { document_.markUnsaved(); });
    auto* chunkProgress = new LongStepProgress(statusBar(), this);
    chunks_.setProgress(
        [chunkProgress](std::uint64_t done, std::uint64_t total) { chunkProgress->report(done, total); });
    document_.setLargeFileHandler(&largeFiles_);

    dropHint_ = new QLabel(this);
    dropHint_->setAutoFillBackground(true);
    dropHint_->hide();
    // One shot, so the drop hint disappears once, 3.5 s after the last showDropHint.
    dropHintTimer_ = new QTimer(this);
    dropHintTimer_->setSingleShot(true);
    connect(dropHintTimer_, &QTimer::timeout, dropHint_, &QWidget::hide);
    // The hint's link redoes the last drop in its other form and shows the hint again, which
    // restarts the timer.
    connect(dropHint_, &QLabel::linkActivated, this, [this] {
        document_.redoDropInOtherForm();
        showDropHint();
    });
    // The filter on the viewport sees drags before the widget does, so file drops open files
    // instead of inserting them.
    widget_->viewport()->installEventFilter(this);
    widget_->setAcceptDrops(true);
    // Bookkeeping hears of every editor change until the destructor detaches it.
    editor_.setChangeObserver(&bookkeeping_);
    // The setting is read each time the time tree asks, so a change in settings applies without
    // rewiring.
    timeTree_.setSavePointModeSource([this] { return settings_.flag(SettingKey::SavePointMode); });

    documentIcon_ = new QLabel(this);
    statusBar()->addWidget(documentIcon_);
    updateNotice_ = new UpdateNotice(this);
    statusBar()->addPermanentWidget(updateNotice_);

    // bindKeys must run before installFeatures, because provide() binds feature keys on the
    // keyMap_ that bindKeys creates.
    bindKeys();
    connectWidget();
    installFeatures();
    refreshChrome();
    applyAppearance();
    readGeometry();
    applyTransparency();
    refreshTitle();
    // Keys typed as soon as the window shows go to the text.
    widget_->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() {
    // Writes a pending backup while the widget still exists, as LiveBackupTimer requires.
    liveBackupTimer_->flush();
    exchangeTimer_->setPeriod(0);
    exchange_.programEnding();
    // Only a named document stores its reading position.
    if (!document_.name().empty()) document_.pushReadingPosition(habits_.file());
    // Detached before the widget goes, so its last changes reach no bookkeeping.
    editor_.setChangeObserver(nullptr);
    setUserPrompt(nullptr);
    // The widget goes first, while everything its signals reach is still alive.
    widget_->disconnect(this);
    // Members are destroyed before QMainWindow deletes its children; deleting the widget by hand
    // keeps it from outliving the editor and document that wrap it.
    delete widget_;
}

void MainWindow::applyAppearance() {
    editor_.applyStyle(settings_);
    // The skin is loaded only when the flag is set; otherwise showSkin receives no skin.
    showSkin(InterfaceSkin::load(settings_.flag(SettingKey::UseUiSkin), settings_.text(SettingKey::UiSkinFile)));
    toolBar_->setStyleNumber(settings_.integer(SettingKey::ToolbarStyle));
}

void MainWindow::showSkin(std::optional<InterfaceSkin> chosen) {
    skin_ = std::move(chosen);
    // Null when no skin is chosen, and every bar and feature is handed that same pointer.
    const InterfaceSkin* skin = skin_ ? &*skin_ : nullptr;
    topBar_->applySkin(skin);
    toolBar_->applySkin(skin);
    leftMenu_->applySkin(skin);
    bottomBar_->applySkin(skin);
    // Without a skin the recent list gets an empty picture path and no colours.
    const std::filesystem::path none;
    paintSkinBackground(*recentList_, skin ? skin->recentFiles.background : none,
                        skin ? skin->recentFiles.backgroundColour : std::nullopt,
                        skin ? skin->recentFiles.textColour : std::nullopt);
    tellFeatures([skin](Feature& feature) { feature.skinChanged(skin); });
    QIcon icon;
    if (skin && !skin->icon.empty()) icon = QIcon(QString::fromStdString(skin->icon.string()));
    // A picture Qt cannot read leaves the built-in icon.
    setWindowIcon(icon.isNull() || icon.availableSizes().isEmpty() ? QApplication::windowIcon() : icon);
    // The skin's title follows the document name until the next title change.
    refreshTitle();
    if (skin && !skin->titleSuffix.empty()) setWindowTitle(windowTitle() + fromAnsi(skin->titleSuffix));
}

void MainWindow::buildMenus() {
    mainMenu_ = new QMenu(uiText("主菜单"), this);
    // The keys are the editor's (EditorKeyMap); the menu only shows them.
    const auto withKey = [](const char* caption, const char* key) {
        return uiText(caption) + QLatin1Char('\t') +
               QKeySequence(QString::fromLatin1(key)).toString(QKeySequence::NativeText);
    };
    QMenu* file = mainMenu_->addMenu(uiText("文件(&F)"));
    file->addAction(withKey("&W 新建", "Ctrl+Q"), this, [this] { document_.newDocument(); });
    file->addAction(uiText("&A 打开"), this, [this] { openFileDialog(); });
    file->addAction(withKey("保存", "Ctrl+S"), this, [this] { document_.save(); });
    file->addAction(withKey("&Q 另存为", "Ctrl+W"), this, [this] { document_.saveAs(); });
    file->addAction(uiText("快捷目录"), this, [this] { toggleLeftColumn(); });
    file->addSeparator();
    file->addAction(uiText("&R 打开启动项"), this, [this] { openStartFile(); });
    file->addAction(uiText("&F 重新打开一份Quillmere"), this, [] { startAnotherCopy(); });
    file->addAction(uiText("&X 退出程序"), this, &QWidget::close);

    QMenu* edit = mainMenu_->addMenu(uiText("编辑(&E)"));
    edit->addAction(withKey("时间后退", "Alt+Left"), this, [this] {
        commands_.timeBack();
        saveInRealTimeMode();
    });
    edit->addAction(withKey("时间前进", "Alt+Right"), this, [this] {
        commands_.timeForward();
        saveInRealTimeMode();
    });
    realTimeAction_ = edit->addAction(uiText("&A 实时编辑模式"));
    realTimeAction_->setCheckable(true);
    realTimeAction_->setChecked(realTime_.on());
    connect(realTimeAction_, &QAction::triggered, this, [this] {
        // toggle() returns the new state, so the check mark follows the mode rather than the
        // click.
        realTimeAction_->setChecked(realTime_.toggle());
        refreshTitle();
    });
    edit->addAction(uiText("&S 监视模式"), this, [this] { openMonitorWindow(); });
    edit->addAction(uiText("&Q 重新指定当前文档编码"), this, [this] {
        // Ignored when the session cannot reopen, for example when nothing has been opened from
        // disk.
        if (document_.canReopenWithEncoding()) reopenWithEncoding();
    });
    edit->addAction(uiText("&E 打开虚拟分块切换窗口"), this, [this] { showChunkWindow(); });
    pauseTimeTreeAction_ = edit->addAction(uiText("&W 暂停时间树记录"));
    pauseTimeTreeAction_->setCheckable(true);
    connect(pauseTimeTreeAction_, &QAction::triggered, this,
            [this] { pauseTimeTreeAction_->setChecked(timeTree_.pause()); });

    QMenu* tools = mainMenu_->addMenu(uiText("设置(&S)"));
    const ShortcutTable& keys = settings_.shortcuts();
    // A disabled slot or key code 0 shows the caption alone. Codes 112 to 123 become F1 to F12
    // (112 − 111 = F1); any other code is shown as its character, so 65 reads Ctrl+Shift+A.
    const auto configurable = [&](const char* caption, int slot) {
        if (!keys.enabled(slot) || keys.keyCode(slot) == 0) return uiText(caption);
        const int code = keys.keyCode(slot);
        const QString key = code >= 112 && code <= 123 ? QStringLiteral("F%1").arg(code - 111) : QString(QChar(code));
        return uiText(caption) + QLatin1Char('\t') +
               QKeySequence(QStringLiteral("Ctrl+Shift+") + key).toString(QKeySequence::NativeText);
    };
    tools->addAction(configurable("全局设置", 2), this, [this] { openSettingsWindow(); });
    tools->addAction(configurable("扩展功能库", 1), this, [this] { openExtensionLibrary(); });
    tools->addAction(withKey("快捷功能", "Ctrl+8"), this, [this] { showQuickFunctions(); });
    transparencyMenu_ = new TransparencyMenu(*this, habits_, tools);
    tools->addMenu(transparencyMenu_);
    mainMenu_->addSeparator();
    mainMenu_->addAction(uiText("知识库"), this, [this] { runCommand(FeatureCommand::Knowledge); });
    mainMenu_->addAction(uiText("Markdown 预览"), this, [this] { runCommand(FeatureCommand::MarkdownPreview); });
    mainMenu_->addAction(uiText("关于"), this, [this] { AboutWindow::present(this); });
}

void MainWindow::buildChrome(QWidget* editorColumn, QWidget* leftColumn) {
    buildMenus();
    // Bars ask provides() whether a command is present, to enable its button, and run it through
    // runCommand().
    const ChromeCommands commands{[this](FeatureCommand c) { return provides(c); },
                                  [this](FeatureCommand c) { return runCommand(c); }};
    toolBar_ = new ToolBarStrip(commands, [this] { showQuickFunctions(); });
    topBar_ = new TopBar(commands,
                         TopBar::Actions{.toggleLeftColumn = [this] { toggleLeftColumn(); },
                                         .toggleToolbar = [this] { toolBar_->toggle(); },
                                         .settings = [this] { openSettingsWindow(); },
                                         .timeBack =
                                             [this] {
                                                 commands_.timeBack();
                                                 saveInRealTimeMode();
                                             },
                                         .timeForward =
                                             [this] {
                                                 commands_.timeForward();
                                                 saveInRealTimeMode();
                                             },
                                         .about = [this] { AboutWindow::present(this); }},
                         mainMenu_);
    // The top bar's toolbar toggle follows the toolbar's actual state, however it was expanded.
    connect(toolBar_, &ToolBarStrip::expandedChanged, topBar_, &TopBar::setToolbarShown);
    leftMenu_ = new LeftMenuColumn(commands, LeftMenuColumn::Actions{.save = [this] { document_.save(); },
                                                                     .saveAs = [this] { document_.saveAs(); },
                                                                     .open = [this] { openFileDialog(); },
                                                                     .about = [this] { AboutWindow::present(this); }});
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(leftMenu_);
    leftLayout->addWidget(leftColumn, 1);
    columns_ = new QSplitter(Qt::Horizontal);
    columns_->addWidget(left);
    columns_->addWidget(editorColumn);
    columns_->setStretchFactor(1, 1);
    columns_->setCollapsible(1, false);
    // Start-up: the left column collapsed, unless "[启动时展开底部条]" asks
    // for the main bar's small menu (保存, 另存, 打开, …) at start.
    columns_->setSizes({0, 900});
    // toggleLeftColumn then opens the collapsed column to 200 px.
    if (settings_.flag(SettingKey::BottomBarExpandedAtStart)) toggleLeftColumn();
    auto* window = new QWidget(this);
    auto* rows = new QVBoxLayout(window);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(topBar_);
    rows->addWidget(toolBar_);
    rows->addWidget(columns_, 1);
    setCentralWidget(window);
    toolBar_->setExpanded(settings_.flag(SettingKey::ToolbarExpandedAtStart));
    // Synchronised once at start; after that, expandedChanged keeps the two in step.
    topBar_->setToolbarShown(toolBar_->expanded());
    // Drops on these two bars are handled in eventFilter, which opens files directly.
    for (QWidget* target : {static_cast<QWidget*>(topBar_), static_cast<QWidget*>(toolBar_)}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    // F10 opens the main menu from the top bar.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, topBar_, &TopBar::popupMainMenu);
}

void MainWindow::toggleLeftColumn() {
    const QList<int> sizes = columns_->sizes();
    // Sizes {0, 900} open to {200, 700}, and {200, 700} close to {0, 900}. Before layout, sizes of
    // {0, 0} still give a total of 400 and open to {200, 200}.
    const int total = std::max(400, sizes.value(0) + sizes.value(1));
    columns_->setSizes(sizes.value(0) == 0 ? QList<int>{200, total - 200} : QList<int>{0, total});
    // The quick tree is refreshed only when the column opens.
    if (leftColumnOpen()) quickTree_->refresh();
}

bool MainWindow::leftColumnOpen() const {
    return columns_->sizes().value(0) > 0;
}

void MainWindow::refreshChrome() {
    // provide() can call this before buildChrome has created the bars; it then does nothing.
    if (!topBar_) return;
    topBar_->refreshAvailability();
    toolBar_->refreshAvailability();
    leftMenu_->refreshAvailability();
}

void MainWindow::openFileDialog() {
    // A cancelled dialog returns nothing, and the document stays as it is.
    if (auto chosen = fileDialogs_.openFile(ansiLiteral("打开"), ansiLiteral(kOpenFilter)))
        document_.open(*chosen, 0, OpenOrigin::User);
}

void MainWindow::bindKeys() {
    keyMap_ = new EditorKeyMap(settings_, this);
    // A binding's bool tells the key map whether the key is used up; consumed() always answers
    // true, and a binding that answers false also lets the widget act.
    auto consumed = [](auto fn) {
        return [fn] {
            fn();
            return true;
        };
    };
    keyMap_->bind(EditorKey::Backspace, [this] {
        document_.markUnsaved();
        return false;  // the widget still deletes
    });
    keyMap_->bind(EditorKey::Save, consumed([this] { document_.save(); }));
    keyMap_->bind(EditorKey::SaveAndQuit, consumed([this] {
                      if (document_.save()) close();
                  }));
    keyMap_->bind(EditorKey::NewDocument, consumed([this] { document_.newDocument(); }));
    keyMap_->bind(EditorKey::SaveAs, consumed([this] { document_.saveAs(); }));
    keyMap_->bind(EditorKey::CopyWholeText, consumed([this] { copyWholeText(); }));
    keyMap_->bind(EditorKey::ReplaceFromClipboard, consumed([this] { replaceFromClipboard(); }));
    keyMap_->bind(EditorKey::SelectAll, consumed([this] { editor_.selectAll(); }));
    keyMap_->bind(EditorKey::TimeBack, consumed([this] {
                      commands_.timeBack();
                      saveInRealTimeMode();
                  }));
    keyMap_->bind(EditorKey::TimeForward, consumed([this] {
                      commands_.timeForward();
                      saveInRealTimeMode();
                  }));
    // Undo walks the time tree back, just like TimeBack, instead of using the widget's own undo.
    keyMap_->bind(EditorKey::Undo, consumed([this] {
                      commands_.timeBack();
                      saveInRealTimeMode();
                  }));
    keyMap_->bind(EditorKey::Paste, [this] {
        document_.markUnsaved();
        // The widget pastes first; the real-time save follows the pasted text.
        QTimer::singleShot(0, this, [this] { saveInRealTimeMode(); });
        return false;
    });
    keyMap_->bind(EditorKey::MoveSelectionRight, consumed([this] { commands_.moveSelectionRight(); }));
    keyMap_->bind(EditorKey::MoveSelectionLeft, consumed([this] { commands_.moveSelectionLeft(); }));
    // The context menu's answer decides whether the key is used up.
    keyMap_->bind(EditorKey::ContextMenu, [this] { return contextMenu_->show(QCursor::pos()); });
    keyMap_->bind(EditorKey::OpenSettings, consumed([this] { openSettingsWindow(); }));
    keyMap_->bind(EditorKey::OpenExtensions, consumed([this] { openExtensionLibrary(); }));
    keyMap_->bind(EditorKey::QuickFunctions, consumed([this] { showQuickFunctions(); }));
    // 1, 0 and 2 are the same positions as the UTF-8, ANSI and Unicode entries in
    // chooseSaveEncoding's list.
    keyMap_->bind(EditorKey::EncodingToUtf8, consumed([this] { bottomBar_->selectEncoding(1); }));
    keyMap_->bind(EditorKey::EncodingToAnsi, consumed([this] { bottomBar_->selectEncoding(0); }));
    keyMap_->bind(EditorKey::EncodingToUnicode, consumed([this] { bottomBar_->selectEncoding(2); }));
    // The filter sits on the widget, so every binding sees its key before the editor does.
    widget_->installEventFilter(keyMap_);
}

void MainWindow::connectWidget() {
    // "do.end" tells outside programs that the view changed.
    connect(widget_, &ScintillaWidget::displayUpdated, this, [this](bool) { exchange_.textChanged(); });
    connect(widget_, &ScintillaWidget::characterTyped, this, [this](int) { editor_.characterTyped(); });
    // The save mark follows the text; an unsaved change is saved at once in real-time mode.
    const auto savePointMoved = [this] {
        document_.showModified();
        if (!document_.saved()) saveInRealTimeMode();
    };
    // Leaving and reaching the save point both refresh the mark; only an unsaved state triggers
    // the real-time save.
    connect(widget_, &ScintillaWidget::savePointLeft, this, savePointMoved);
    connect(widget_, &ScintillaWidget::savePointReached, this, savePointMoved);
    // In time-tree mode an edit and its reverse (typing, then Backspace or a
    // step back) never return to the widget's save point: every change of
    // the text tells the mark.
    connect(widget_, &ScintillaWidget::displayUpdated, this, [this](bool changed) {
        if (changed) document_.showModified();
    });
    connect(widget_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { contextMenu_->show(widget_->viewport()->mapToGlobal(p)); });
}

void MainWindow::saveInRealTimeMode() {
    realTime_.saveIfOn();
}

void MainWindow::openMonitorWindow() {
    // Created once; later calls bring the same window back.
    if (!monitorWindow_) monitorWindow_ = new MonitorWindow(monitor_, HabitStore::global().file(), fileDialogs_, this);
    monitorWindow_->present();
}

void MainWindow::openTimedSaveWindow() {
    if (!timedSaveWindow_) {
        // Created once, with hooks that save through the session and that set or restore the
        // window title.
        timedSaveWindow_ = new TimedSaveWindow(
            TimedSaveHooks{.save = [this] { return document_.save(); },
                           .documentName = [this] { return document_.name(); },
                           .setTitle = [this](std::string_view title) { setWindowTitle(fromAnsi(title)); },
                           .restoreTitle = [this] { refreshTitle(); }},
            this);
    }
    timedSaveWindow_->show();
    timedSaveWindow_->raise();
}

void MainWindow::startLiveBackup() {
    // Must follow restoreLiveBackup, so the restored text is not overwritten by the empty start
    // document.
    liveBackupTimer_->start();
}

bool MainWindow::restoreLiveBackup() {
    return LiveBackup::restoreAtStart(editor_, document_, settings_);
}

void MainWindow::copyWholeText() {
    // The whole text goes to the clipboard port whatever the selection is.
    clipboard_.setText(editor_.wholeTextUtf8());
}

void MainWindow::replaceFromClipboard() {
    // The whole text is replaced by the clipboard's text.
    editor_.setTextUtf8(clipboard_.text());
}

void MainWindow::openSettingsWindow() {
    // The hooks are captured when the window is first created and serve every later opening.
    if (!settingsWindow_) {
        SettingsWindowHooks hooks;
        hooks.resizeTimeTree = [this](int records) { timeTree_.resize(records); };
        hooks.applyAppearance = [this] { applyAppearance(); };
        hooks.applyUiSkin = [this](std::string_view file) { showSkin(InterfaceSkin::load(!file.empty(), file)); };
        hooks.setExchangeTimerPeriod = [this](int ms) { exchangeTimer_->setPeriod(ms); };
        hooks.reloadDocument = [this] {
            // The code page is set before the reopen, so the reread uses it. An unnamed document,
            // or a file that no longer exists, is left as it is.
            TextCodec::setSystemCodePage(settings_.integer(SettingKey::AnsiCodePage));
            std::error_code ec;
            if (!document_.path().empty() && std::filesystem::exists(document_.path(), ec))
                document_.open(document_.path(), 0, OpenOrigin::User);
        };
        settingsWindow_ = new SettingsWindow(settings_, prompt_, fileDialogs_, std::move(hooks), this);
    }
    settingsWindow_->openWindow();
}

void MainWindow::reopenWithEncoding() {
    // The path is copied now, so the callback reopens this file even if the document changes
    // before it runs; its result goes back to the choice window.
    const std::filesystem::path file = document_.path();
    EncodingChoiceWindow::run(
        file, document_.encoding(), settings_,
        [this, file](int overridePlusOne) { return document_.open(file, overridePlusOne, OpenOrigin::User); }, this);
}

void MainWindow::showChunkWindow() {
    // Without active chunks there is nothing to switch, and no window is created.
    if (!chunks_.active()) return;
    if (!chunkWindow_) chunkWindow_ = new ChunkWindow(chunks_, this);
    chunkWindow_->present();
}

void MainWindow::dropFiles(const std::vector<std::filesystem::path>& files) {
    document_.dropFiles(files);
    showDropHint();
}

void MainWindow::showDropHint() {
    const DropHint& hint = document_.dropHint();
    // After a drop with no hint, any earlier hint is hidden at once.
    if (!hint.shown) {
        dropHint_->hide();
        return;
    }
    dropHint_->setText(fromAnsi(hint.label) + "  <a href=\"#\">" + fromAnsi(hint.linkText) + "</a>");
    dropHint_->adjustSize();
    // Placed 24 px from the right edge and 8 px below the top bar.
    dropHint_->move(width() - dropHint_->width() - 24, topBar_->geometry().bottom() + 8);
    dropHint_->raise();
    dropHint_->show();
    dropHintTimer_->start(3500);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A file dropped on the top bar or the toolbar is opened directly,
    // whatever its type (the editor's own drop may insert names instead).
    if ((watched == topBar_ || watched == toolBar_) &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Another program's drag may carry an empty list or only web
        // addresses: nothing here to open, so it is left to others.
        const std::vector<std::filesystem::path> files = droppedPaths(drop->mimeData());
        // Returning false leaves the event to the default handling.
        if (files.empty()) return false;
        drop->acceptProposedAction();
        // Enter and move events are only accepted; files are opened on Drop alone.
        if (event->type() != QEvent::Drop) return true;
        // A button whose feature takes dropped files gets all of them.
        if (watched == toolBar_) {
            // The button under the drop point chooses the taker, and a feature registered through
            // takeDrops receives the whole list.
            const std::optional<FeatureCommand> command = toolBar_->commandAt(drop->position().toPoint());
            if (auto taker = command ? featureDrops_.find(*command) : featureDrops_.end();
                taker != featureDrops_.end()) {
                taker->second(files);
                return true;
            }
        }
        // Elsewhere only the first dropped file is opened.
        document_.open(files.front(), 0, OpenOrigin::User);
        return true;
    }
    if (watched == widget_->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            // Drags without URLs fall through to the widget, so dragging text inside the editor
            // still works.
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasUrls()) {
                const std::vector<std::filesystem::path> files = droppedPaths(drop->mimeData());
                drop->acceptProposedAction();
                // A drop whose URLs yield no local paths is still consumed and opens nothing.
                if (!files.empty()) dropFiles(files);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::openExtensionLibrary() {
    if (!libraryWindow_) {
        libraryWindow_ = new ExtensionLibraryWindow(library_, this);
        // Changes to the common slots in the library window redraw the quick function panel.
        connect(libraryWindow_, &ExtensionLibraryWindow::commonSlotsChanged, quickFunctions_,
                &QuickFunctionPanel::refresh);
    }
    libraryWindow_->openWindow();
}

void MainWindow::showQuickFunctions() {
    quickFunctions_->popupAt(QCursor::pos());
}

std::optional<TextEncoding> MainWindow::chooseSaveEncoding() {
    // A label's row equals its TextEncoding value: static_cast<int>(likely) picks the preselected
    // row and indexOf maps the answer back. A failed UTF-8 save preselects row 0, ANSI.
    const QStringList labels{uiText("0.ANSI"), uiText("1.UTF-8"), uiText("2.Unicode"), uiText("3.Unicode BE")};
    // The encoding that just could not hold the text is no answer: UTF-8
    // holds every character, so it comes first (after a UTF-8 save, ANSI).
    const TextEncoding failed = document_.saveEncoding();
    const TextEncoding likely = failed == TextEncoding::Utf8 ? TextEncoding::Ansi : TextEncoding::Utf8;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, uiText("选择其他编码"), uiText("保存为："), labels,
                                                 static_cast<int>(likely), false, &ok);
    // A cancelled dialog returns no encoding.
    if (!ok) return std::nullopt;
    return static_cast<TextEncoding>(labels.indexOf(chosen));
}

void MainWindow::refreshTitle() {
    if (bottomBar_) bottomBar_->refresh();
    if (warningBar_) warningBar_->refresh();
    // A name GBK cannot hold is kept in its reversible form; the title shows the name itself.
    setWindowTitle(uiText("Quillmere - ") + QString::fromStdString(pathFromAnsiText(document_.titleName()).string()));
    QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
    const RealTimeEdit::TitleIcon titleIcon = realTime_.titleIcon();
    // Monitor mode wins the label over real-time mode; with neither active, the label is empty.
    if (modeLabel_)
        modeLabel_->setText(monitor_.active() ? uiText("监视模式")
                            : realTime_.on()  ? fromAnsi(RealTimeEdit::modeLabelText())
                                              : QString());
    // In real-time mode its own picture replaces the saved, new and modified icons.
    if (titleIcon.realTimePicture) {
        documentIcon_->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
        documentIcon_->setToolTip(fromAnsi(titleIcon.tooltip));
        return;
    }
    switch (titleIcon.icon) {
        case DocumentIcon::Saved:
            picture = QStyle::SP_DialogSaveButton;
            break;
        case DocumentIcon::New:
            picture = QStyle::SP_FileDialogNewFolder;
            break;
        case DocumentIcon::Modified:
            picture = QStyle::SP_MessageBoxWarning;
            break;
        // Other icon values keep the plain file picture.
        default:
            break;
    }
    documentIcon_->setPixmap(style()->standardIcon(picture).pixmap(16, 16));
    documentIcon_->setToolTip(fromAnsi(titleIcon.tooltip));
}

bool MainWindow::event(QEvent* event) {
    // Back from a tool window (or a first activation that found nothing to
    // focus): the editor takes the keys, not a bar's button.
    if (event->type() == QEvent::WindowActivate &&
        (!focusWidget() || !focusWidget()->isVisible() || qobject_cast<QAbstractButton*>(focusWidget())))
        widget_->setFocus(Qt::ActiveWindowFocusReason);
    if (event->type() == QEvent::Show && !shownOnce_) {
        shownOnce_ = true;
        // Runs on the first Show only. The file is opened as a command, so the recent list and
        // quick tree are updated here on success, not by the openedByUser hook.
        if (!firstActivationFile_.empty()) {
            // Pending window events first, so the window is drawn before a long load.
            QTimer::singleShot(100, this, [this] {
                if (document_.open(firstActivationFile_, 0, OpenOrigin::Command)) {
                    RecentFiles().add(DocumentSession::ansiFromPath(firstActivationFile_));
                    quickTree_->refresh();
                }
            });
        }
    }
    return QMainWindow::event(event);
}

void MainWindow::installFeatures() {
    // Every feature shares this one context. They are installed with the window as host, so their
    // provide() calls reach featureCommands_.
    featureContext_.reset(new FeatureContext{*this, settings_, habits_, *closePrompt_, fileDialogs_, editor_, document_,
                                             timeTree_, clipboard_, library_});
    features_ = createFeatures();
    for (auto& feature : features_) feature->install(*this);
    // Features hear only updates that changed the text, not caret moves or restyling.
    connect(widget_, &ScintillaWidget::displayUpdated, this, [this](bool changed) {
        if (changed) tellFeatures([](Feature& f) { f.textChanged(); });
    });
}

void MainWindow::takeDrops(FeatureCommand command,
                           std::function<void(const std::vector<std::filesystem::path>&)> drop) {
    // An empty function removes the command's drop taker, so drops there fall back to opening the
    // first file.
    if (drop)
        featureDrops_[command] = std::move(drop);
    else
        featureDrops_.erase(command);
}

void MainWindow::provide(FeatureCommand command, std::function<void()> run) {
    // An empty function takes the command back (its buttons turn disabled).
    if (run)
        featureCommands_[command] = std::move(run);
    else
        featureCommands_.erase(command);
    // The keys of the commands that have one.
    static const std::map<FeatureCommand, EditorKey> keys = {
        {FeatureCommand::Search, EditorKey::Search},
        {FeatureCommand::Replace, EditorKey::Replace},
        {FeatureCommand::Combine, EditorKey::CombineTools},
        {FeatureCommand::Batch, EditorKey::Batch},
        {FeatureCommand::Analysis, EditorKey::Analysis},
        {FeatureCommand::FileOperations, EditorKey::FileOperations},
        {FeatureCommand::TemporaryRun, EditorKey::TemporaryRun},
        {FeatureCommand::Archive, EditorKey::OpenArchive},
    };
    // The bound key runs through runCommand, so once the command is taken back the key does
    // nothing and returns false.
    if (auto key = keys.find(command); key != keys.end())
        keyMap_->bind(key->second, [this, command] { return runCommand(command); });
    refreshChrome();
}

bool MainWindow::runCommand(FeatureCommand command) {
    auto found = featureCommands_.find(command);
    // False when the command was never provided or has been taken back.
    if (found == featureCommands_.end() || !found->second) return false;
    found->second();
    return true;
}

ContextMenuHooks& MainWindow::contextMenuHooks() {
    return contextMenu_->hooks();
}

void MainWindow::addSidePane(QWidget* pane) {
    // Each pane is added as a further column to the right of the editor, with the same stretch
    // factor.
    columns_->addWidget(pane);
    columns_->setStretchFactor(columns_->indexOf(pane), 1);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!document_.saved()) {
        ConfirmResult answer = closePrompt_->confirm(ansiLiteral("你的正编辑的文档还没保存 ,是否保存？"),
                                                     ConfirmLayout::YesNoCancel, ansiLiteral("保存文件"));
        // Cancel keeps the window open and skips the geometry and feature steps; No closes without
        // saving.
        if (answer == ConfirmResult::Cancel) {
            event->ignore();
            return;
        }
        if (answer == ConfirmResult::Yes) document_.save();
    }
    // Geometry is stored and features are told only once closing is certain.
    writeGeometry();
    tellFeatures([](Feature& f) { f.closing(); });
    event->accept();
}

void MainWindow::readGeometry() {
    const WindowGeometry geometry = WindowHabits(habits_).geometry();
    // Position and size come from the stored window habits.
    move(geometry.left, geometry.top);
    resize(geometry.width, geometry.height);
}

void MainWindow::writeGeometry() {
    WindowHabits(habits_).write({x(), y(), width(), height()});
}

void MainWindow::applyTransparency() {
    transparencyMenu_->apply();
}

void MainWindow::openStartFile() {
    const std::filesystem::path file = DataRoot::userPath("start.txt");
    std::error_code ec;
    // A missing start file triggers a notice and is created empty; if writing fails, nothing is
    // opened.
    if (!std::filesystem::exists(file, ec)) {
        closePrompt_->confirm(
            ansiLiteral("启动项不存在，将创建\r\n启动项是青篁笺启动时会执行的命令,存放在\\Userdata\\start."
                        "txt\r\n具体命令行请参考知识库"),
            ConfirmLayout::Ok, ansiLiteral("创建启动项"));
        if (!writeFileAtomic(file, std::string_view()).ok) return;
    }
    // The file is handed to the system's handler for local files.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

bool MainWindow::startAnotherCopy() {
    // Starts a detached copy of this program with no arguments and reports whether it started.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

}  // namespace qm
