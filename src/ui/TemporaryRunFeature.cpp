/*
 * Runs the editor's whole text as a temporary script through TemporaryRun, after a confirmation
 * asked once per document per session, which can be turned off for good through the habit store.
 * When the desktop has a terminal, the configured launcher starts the script. Otherwise a
 * CommandKeeper captures the command, and RunOutputWindow runs it with QProcess and shows its
 * merged output as it arrives, followed by an exit line. The feature reuses one output window,
 * parented to the main window, until that window is closed and deletes itself.
 */
#include "ui/TemporaryRunFeature.h"

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "platform/ProcessLauncher.h"
#include "run/TemporaryRun.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {
namespace {

// Fills the run places from Qt's writable standard locations and the home directory.
RunPlaces desktopPlaces() {
    const auto place = [](QStandardPaths::StandardLocation location) {
        return QStandardPaths::writableLocation(location).toStdString();
    };
    RunPlaces places;
    places.systemDrive = "";
    places.systemRoot = "/usr";
    places.desktop = place(QStandardPaths::DesktopLocation);
    places.startMenu = place(QStandardPaths::ApplicationsLocation);
    places.home = QDir::homePath().toStdString();
    return places;
}

// Keeps the command the run would start, so that it can be started here
// with its output caught.
class CommandKeeper : public ProgramLauncher {
public:
    bool start(const LaunchCommand& command) override {
        // Reporting success lets TemporaryRun finish normally, though nothing has been started
        // yet.
        kept = command;
        return true;
    }
    bool open(const std::filesystem::path&) override { return false; }
    LaunchCommand kept;
};

}  // namespace

RunOutputWindow::RunOutputWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), output_(new QPlainTextEdit(this)), process_(new QProcess(this)) {
    setWindowTitle(QString::fromUtf8("运行输出"));
    // The window deletes itself on close, and the feature's QPointer then goes null, so the next
    // run builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    output_->setReadOnly(true);
    output_->setAccessibleName(QString::fromUtf8("输出"));
    output_->setObjectName(QStringLiteral("输出"));
    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output_, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(640, 400);
    connectProcess();
}

void RunOutputWindow::connectProcess() {
    // Merged channels put stderr into the same stream as stdout, so readAll shows both in the
    // order they were written.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    connect(process_, &QProcess::readyRead, this, [this] {
        output_->moveCursor(QTextCursor::End);
        // The output is decoded with the locale's 8-bit encoding.
        output_->insertPlainText(QString::fromLocal8Bit(process_->readAll()));
    });
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        output_->moveCursor(QTextCursor::End);
        // A normal exit shows its exit code, and a crash or kill shows the abnormal-end line
        // instead.
        output_->insertPlainText(status == QProcess::NormalExit
                                     ? QString::fromUtf8("\n[运行结束，退出状态：%1]").arg(code)
                                     : QString::fromUtf8("\n[运行异常终止]"));
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) output_->appendPlainText(QString::fromUtf8("[无法启动脚本]"));
    });
}

RunOutputWindow::~RunOutputWindow() {
    // A script still running when the window goes is stopped, and tells nobody.
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(2000);
}

void RunOutputWindow::start(const LaunchCommand& command) {
    // An empty argument list means nothing to start, and takeFirst below needs at least one word.
    if (command.arguments.empty()) return;
    // A new run replaces one still going: the script file is already new.
    if (process_->state() != QProcess::NotRunning) {
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(2000);
        // deleteLater is used because the old process may still have queued signals. The
        // replacement is wired up afresh through connectProcess.
        process_->deleteLater();
        process_ = new QProcess(this);
        connectProcess();
    }
    QStringList words;
    for (const std::string& argument : command.arguments) words << QString::fromStdString(argument);
    // The first word is the program and the rest are its arguments. For example, {"sh","x.sh"}
    // gives program "sh" with arguments ["x.sh"].
    process_->setProgram(words.takeFirst());
    process_->setArguments(words);
    process_->setWorkingDirectory(QString::fromStdString(command.workingDirectory.string()));
    // Standard input is the null device, so a script that reads input gets end-of-file instead of
    // waiting forever.
    process_->setStandardInputFile(QProcess::nullDevice());
    output_->clear();
    process_->start();
}

QString RunOutputWindow::text() const {
    return output_->toPlainText();
}

bool RunOutputWindow::running() const {
    return process_->state() != QProcess::NotRunning;
}

// Without a launcher, the feature owns a ProcessLauncher. Without a terminal test, a terminal
// counts as present when ProcessLauncher's terminal prefix is not empty.
TemporaryRunFeature::TemporaryRunFeature(ProgramLauncher* launcher, std::function<bool()> hasTerminal)
    : ownLauncher_(launcher ? nullptr : new ProcessLauncher),
      launcher_(launcher ? launcher : ownLauncher_.get()),
      hasTerminal_(hasTerminal ? std::move(hasTerminal)
                               : std::function<bool()>([] { return !ProcessLauncher::terminalPrefix().isEmpty(); })) {}

TemporaryRunFeature::~TemporaryRunFeature() {
    // data() is null if the window already deleted itself on close, and deleting null does
    // nothing.
    delete output_.data();
}

void TemporaryRunFeature::install(FeatureHost& host) {
    context_ = &host.context();
    // context_ is set only here, so run and confirmFirstRun require install to have been called
    // first.
    host.provide(FeatureCommand::TemporaryRun, [this] { run(); });
}

bool TemporaryRunFeature::confirmFirstRun() {
    const FeatureContext& c = *context_;
    // A document is identified by its path, or by its name while it has no path.
    const std::string document = c.document.path().empty() ? c.document.name() : c.document.path().string();
    // The question is skipped if this document was already allowed this session, or if the habit
    // key holds "1".
    if (confirmed_.count(document) || c.habits.read(ansiLiteral(kAskSection), ansiLiteral(kAskKey)) == "1") return true;
    QMessageBox question(QMessageBox::Question, QString::fromUtf8("运行"),
                         QString::fromUtf8("“运行”会把当前文本作为 shell 脚本执行，它能做你能做的一切。\n"
                                           "只运行你信任的文本。是否运行？"),
                         QMessageBox::Yes | QMessageBox::No, &c.window);
    // No is the default, so pressing Enter does not run the script.
    question.setDefaultButton(QMessageBox::No);
    question.button(QMessageBox::Yes)->setText(QString::fromUtf8("运行"));
    question.button(QMessageBox::No)->setText(QString::fromUtf8("取消"));
    auto* never = new QCheckBox(QString::fromUtf8("不再询问"), &question);
    question.setCheckBox(never);
    if (question.exec() != QMessageBox::Yes) return false;
    // "Never ask" is saved only when the user both ticks it and chooses to run.
    if (never->isChecked()) c.habits.write(ansiLiteral(kAskSection), ansiLiteral(kAskKey), "1");
    confirmed_.insert(document);
    return true;
}

void TemporaryRunFeature::run() {
    const FeatureContext& c = *context_;
    if (!confirmFirstRun()) return;
    const std::string folder = ansiToUtf8(c.settings.text(SettingKey::TempRunFolder));
    // No terminal to show the script in: its output goes to a window here
    // rather than nowhere.
    CommandKeeper keeper;
    // The terminal check picks the target: the keeper when there is no terminal, the real launcher
    // when there is one.
    const bool toWindow = !hasTerminal_();
    const RunOutcome outcome =
        TemporaryRun::run(c.editor.wholeTextUtf8(), folder, desktopPlaces(), toWindow ? keeper : *launcher_);
    if (!outcome.error.empty()) {
        c.prompt.message(utf8ToAnsi(outcome.error), ansiLiteral("运行"), MessageIcon::Warning);
        return;
    }
    // With a terminal the launcher has already started the script, so there is nothing more to do.
    if (!toWindow) return;
    if (!output_) {
        output_ = new RunOutputWindow(&c.window);
        // The window is placed on screen only when it is created, and later runs keep the user's
        // position.
        placeInsideScreen(*output_);
    }
    // If TemporaryRun never called start, kept has no arguments, and start then returns without
    // doing anything.
    output_->start(keeper.kept);
    output_->show();
    output_->raise();
}

}  // namespace qm
