// Start-up: the start commands run first, and only as much of the desktop
// is brought up as they need. Commands that end the program before any
// window (file verbs with "/end") run without a display at all; clipboard
// verbs connect to the display without a window; everything else starts
// the main window, which is shown once the commands have run.

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/ClipboardHandover.h"
#include "app/CommandInterpreter.h"
#include "app/CommandLineHelp.h"
#include "app/DailySentence.h"
#include "app/LocalDate.h"
#include "app/QtCommandHost.h"
#include "app/StartCommands.h"
#include "app/UpdateCheck.h"
#include "app/WindowCommands.h"
#include "backup/LiveBackup.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/HeadlessPrompt.h"
#include "codec/TextCodec.h"
#include "defaults/FirstRun.h"
#include "document/DocumentSession.h"
#include "editor/EditorTimeTree.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslations.h"
#include "ui/ToolWindowPlacement.h"
#include "ui/UpdateNotice.h"
#include "ui/web/WebPageView.h"

namespace {

using namespace qm;

// Messages of a run without windows go to standard error, in UTF-8.
HeadlessPrompt& terminalPrompt() {
    static HeadlessPrompt prompt(std::cerr, [](std::string_view ansi) { return ansiToUtf8(ansi); });
    return prompt;
}

bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// A command ended the program. Text this program still serves on the
// clipboard goes to a background copy first, so it can still be pasted.
int endRun(const StartRun& run) {
    QClipboard* clipboard = QtCommandHost::desktopClipboard();
    if (clipboard && clipboard->ownsClipboard() && !handOverClipboard(clipboard->text().toStdString()))
        std::cerr << "quillmere: the clipboard could not be kept after exit\n";
    return run.exitCode;
}

// Without a window: no Qt at all, or the QGuiApplication that clipboard
// verbs need, made by the caller.
int runWithoutWindow(SettingsStore& settings, const std::vector<std::string>& commands) {
    ScopedUserPrompt prompt(terminalPrompt());
    QtCommandHost host;
    CommandInterpreter interpreter(settings, host);
    return endRun(runStartCommands(commands, interpreter, terminalPrompt(), terminalPrompt()));
}

// For the start-up benchmark (bench/app/startup_bench.sh): ends the run once
// the window is exposed; the first paint happens while the expose event is
// handled, before the queued quit runs.
class QuitWhenShown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

int runWindowed(int argc, char** argv, SettingsStore& settings, bool settingsFileMissing, bool firstRun,
                const std::vector<std::string>& arguments, const std::vector<std::string>& commands) {
    prepareWebPageView();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillmere");
    installQtTranslations(app);
    // Archives unpacked by runs that were killed would otherwise stay forever.
    DocumentSession::removeStaleWorkFolders();
    setPageViewFactory(webPageViewFactory());
    MainWindow window(settings);
    WindowCommands windowCommands(window);
    QtCommandHost host(windowCommands.bindings());
    CommandInterpreter interpreter(settings, host);
    QtPrompt messages(&window);
    ScopedUserPrompt prompt(messages);  // what other parts ask or tell outside the main window's own prompt
    const StartRun run = runStartCommands(commands, interpreter, messages, terminalPrompt());
    if (run.ended) return endRun(run);

    window.document().setCommandErrorReports(!interpreter.quiet());
    if (settings.fileRepaired())
        messages.message(ansiLiteral("配置文件 SetMe.txt 已损坏（不完整或有无法识别的内容）。\r\n"
                                     "缺少的设置已恢复为默认值，配置文件已修复。"),
                         ansiLiteral("检查"), MessageIcon::Warning);
    if (settings.fileIsFolder())
        messages.message(ansiLiteral("配置文件的位置是一个文件夹，无法读取或保存设置：\r\n") +
                             utf8ToAnsi(SettingsStore::defaultPath().string()) + ansiLiteral("\r\n本次使用默认设置。"),
                         ansiLiteral("检查"), MessageIcon::Warning);
    if (settingsFileMissing) {
        // After a first run the shipped file is there; a missing one was deleted.
        if (!firstRun) messages.message(ansiLiteral("没有配置文件\r\n将创建新的配置文件"), ansiLiteral("检查"));
        settings.save();
    }
    window.timeTree().resize(settings.integer(SettingKey::TimeTreeSize));
    if (window.editor().textLength() == 0) window.document().newDocument();
    const bool restored = window.editor().textLength() == 0 && window.restoreLiveBackup();
    const LocalDate today = LocalDate::today();
    if (window.editor().textLength() == 0 && settings.flag(SettingKey::DailySentence))
        DailySentence::show(window.editor(), window.document(), today, clockSeededRandom());
    // The start text is the time tree's first snapshot (save-point mode off).
    EditorTimeTree startEditor(window.editor());
    window.timeTree().recordStart(startEditor);
    // Started after the sentence, so it never replaces the last run's backup.
    window.startLiveBackup();
    // The answer arrives later on the event loop; the window never waits for it.
    const HabitStore habits;
    UpdateCheck::run(habits, today, [&] {
        window.updateNotice().fetch(QString::fromStdString(ansiToUtf8(UpdateCheck::address(habits))),
                                    &UpdateCheck::announcesNewVersion);
    });
    // The next live backup overwrites the restored text, and the user may
    // still discard it or open a file over it: it is kept as a dated copy
    // first, whatever follows.
    std::optional<std::filesystem::path> kept;
    if (restored) kept = LiveBackup::keepDatedCopy(LiveBackup::defaultPath(), DataRoot::userData(), std::time(nullptr));
    if (auto file = firstActivationFile(arguments)) {
        // The file replaces the restored text without the question, the
        // user being told where it was kept. If it cannot be kept, the file
        // is not opened over it.
        if (restored && kept) window.document().markSaved();
        if (!restored || kept) window.openAtFirstActivation(*file);
        if (restored) {
            const std::string text =
                kept ? ansiLiteral("上次运行未正常结束，恢复的文本已另存为：\r\n") + utf8ToAnsi(kept->string())
                     : ansiLiteral("上次运行未正常结束，恢复的文本无法另存，因此没有打开命令行中的文件：\r\n") +
                           utf8ToAnsi(file->string());
            // Not modal: the window and the exchange keep running behind it.
            auto* notice =
                new QMessageBox(QMessageBox::Information, QString::fromStdString(ansiToUtf8(ansiLiteral("恢复的文本"))),
                                QString::fromStdString(ansiToUtf8(text)), QMessageBox::Ok, &window);
            notice->setAttribute(Qt::WA_DeleteOnClose);
            notice->setModal(false);
            QTimer::singleShot(0, notice, &QWidget::show);
        }
    }
    if (std::getenv("QUILLMERE_EXIT_WHEN_SHOWN")) {
        window.winId();  // the native window exists before show(), so its first expose is seen
        window.windowHandle()->installEventFilter(new QuitWhenShown(&window));
    }
    // Inside the screen whatever Habit.ini says (a small screen, a removed monitor).
    placeInsideScreen(window);
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == qm::kClipboardServerArgument) return qm::serveClipboard(argc, argv);
    // Before anything else: no UserData, no display, no window.
    if (auto help = qm::commandLineHelp(std::vector<std::string>(argv + 1, argv + argc), QM_VERSION)) {
        std::cout << *help << std::flush;
        return 0;
    }

    // A missing UserData is created from the default data the program carries.
    const bool firstRun = qm::runFirstRunSetup(qm::DataRoot::root()).firstRun;
    // Every write notes its temporary file here while it runs; what killed
    // writes left anywhere is settled now, once their writer is gone.
    qm::setWriteJournal(qm::DataRoot::userPath("写入记录"));
    qm::sweepInterruptedWrites();

    qm::SettingsStore& settings = qm::SettingsStore::global();
    settings.setInteger(qm::SettingKey::TimeTreeSize, 10);
    settings.load();
    const bool settingsFileMissing = settings.fileMissing();
    if (settingsFileMissing) settings = qm::SettingsStore::withDefaults();
    // The repaired file is written at once, so the repair is reported once.
    if (settings.fileRepaired()) {
        settings.save();
        std::cerr << "quillmere: " << settings.defaultPath().string()
                  << " was damaged; the settings it lacked were reset to their defaults\n";
    }
    if (settings.fileIsFolder())
        std::cerr << "quillmere: " << settings.defaultPath().string()
                  << " is a folder; the settings cannot be read or saved, defaults are used\n";
    qm::TextCodec::setSystemCodePage(settings.integer(qm::SettingKey::AnsiCodePage));

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::vector<std::string> commands = qm::startCommands(arguments);
    const qm::DisplayNeed need = qm::displayNeededFor(commands);
    if (need == qm::DisplayNeed::None) return runWithoutWindow(settings, commands);
    if (!displayAvailable()) {
        std::cerr << "quillmere: no display (DISPLAY or WAYLAND_DISPLAY is not set)\n";
        return 1;
    }
    if (need == qm::DisplayNeed::Clipboard) {
        QGuiApplication app(argc, argv);
        return runWithoutWindow(settings, commands);
    }
    return runWindowed(argc, argv, settings, settingsFileMissing, firstRun, arguments, commands);
}
