#pragma once
// "运行" (Ctrl+7): the document run as a temporary script (src/run). The
// first run of each document asks first (the text runs with the user's
// rights), unless the user ticked "不再询问". Without a terminal on the
// desktop the script's output, errors and exit status show in a window.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "ui/Feature.h"

class QPlainTextEdit;
class QProcess;

namespace qm {

class ProgramLauncher;
struct LaunchCommand;

// The window "运行输出": what the script printed, as it prints it.
class RunOutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit RunOutputWindow(QWidget* parent = nullptr);
    ~RunOutputWindow() override;
    void start(const LaunchCommand& command);
    QString text() const;
    bool running() const;

private:
    void connectProcess();

    QPlainTextEdit* output_;
    QProcess* process_;
};

class TemporaryRunFeature : public Feature {
public:
    // Without a launcher the desktop's (terminal, else the output window)
    // is used. `hasTerminal` answers whether the desktop has a terminal.
    explicit TemporaryRunFeature(ProgramLauncher* launcher = nullptr, std::function<bool()> hasTerminal = {});
    ~TemporaryRunFeature() override;
    void install(FeatureHost& host) override;

    static constexpr const char* kAskSection = "运行";
    static constexpr const char* kAskKey = "不再询问";

private:
    void run();
    bool confirmFirstRun();

    std::unique_ptr<ProgramLauncher> ownLauncher_;
    ProgramLauncher* launcher_;
    std::function<bool()> hasTerminal_;
    const FeatureContext* context_ = nullptr;
    std::set<std::string> confirmed_;  // documents whose run the user allowed
    QPointer<RunOutputWindow> output_;
};

}  // namespace qm
