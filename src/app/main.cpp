// Start-up: the start commands run first, and only as much of the desktop
// is brought up as they need. Commands that end the program before any
// window (file verbs with "/end") run without a display at all; clipboard
// verbs connect to the display without a window; everything else starts
// the main window, which is shown once the commands have run.

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/ClipboardHandover.h"
#include "app/CommandInterpreter.h"
#include "app/DailySentence.h"
#include "app/LocalDate.h"
#include "app/QtCommandHost.h"
#include "app/StartCommands.h"
#include "app/UpdateCheck.h"
#include "app/WindowCommands.h"
#include "base/DataRoot.h"
#include "base/HeadlessPrompt.h"
#include "defaults/FirstRun.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow.h"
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
    if (settingsFileMissing) {
        // After a first run the shipped file is there; a missing one was deleted.
        if (!firstRun)
            messages.message(ansiLiteral("没有配置文件\r\n将创建新的配置文件"), ansiLiteral("检查"));
        settings.save();
    }
    window.timeTree().resize(settings.integer(SettingKey::TimeTreeSize));
    if (window.editor().textLength() == 0) window.document().newDocument();
    if (window.editor().textLength() == 0) window.restoreLiveBackup();
    const LocalDate today = LocalDate::today();
    if (window.editor().textLength() == 0 && settings.flag(SettingKey::DailySentence))
        DailySentence::show(window.editor(), window.document(), today, clockSeededRandom());
    // Started after the sentence, so it never replaces the last run's backup.
    window.startLiveBackup();
    // The answer arrives later on the event loop; the window never waits for it.
    const HabitStore habits;
    UpdateCheck::run(habits, today, [&] {
        window.updateNotice().fetch(QString::fromStdString(ansiToUtf8(UpdateCheck::address(habits))),
                                    &UpdateCheck::announcesNewVersion);
    });
    if (auto file = firstActivationFile(arguments)) window.openAtFirstActivation(*file);
    if (std::getenv("QUILLMERE_EXIT_WHEN_SHOWN")) {
        window.winId();  // the native window exists before show(), so its first expose is seen
        window.windowHandle()->installEventFilter(new QuitWhenShown(&window));
    }
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == qm::kClipboardServerArgument) return qm::serveClipboard(argc, argv);

    // A missing UserData is created from the default data the program carries.
    const bool firstRun = qm::runFirstRunSetup(qm::DataRoot::root()).firstRun;

    qm::SettingsStore& settings = qm::SettingsStore::global();
    settings.setInteger(qm::SettingKey::TimeTreeSize, 10);
    settings.load();
    const bool settingsFileMissing = settings.fileMissing();
    if (settingsFileMissing) settings = qm::SettingsStore::withDefaults();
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
