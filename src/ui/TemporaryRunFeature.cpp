#include "ui/TemporaryRunFeature.h"

#include <QDir>
#include <QStandardPaths>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "platform/ProcessLauncher.h"
#include "run/TemporaryRun.h"
#include "settings/SettingsStore.h"

namespace qm {
namespace {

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

}  // namespace

TemporaryRunFeature::TemporaryRunFeature(ProgramLauncher* launcher)
    : ownLauncher_(launcher ? nullptr : new ProcessLauncher), launcher_(launcher ? launcher : ownLauncher_.get()) {}

TemporaryRunFeature::~TemporaryRunFeature() = default;

void TemporaryRunFeature::install(FeatureHost& host) {
    context_ = &host.context();
    host.provide(FeatureCommand::TemporaryRun, [this] { run(); });
}

void TemporaryRunFeature::run() {
    const FeatureContext& c = *context_;
    const std::string folder = ansiToUtf8(c.settings.text(SettingKey::TempRunFolder));
    const RunOutcome outcome = TemporaryRun::run(c.editor.wholeTextUtf8(), folder, desktopPlaces(), *launcher_);
    if (!outcome.error.empty()) c.prompt.message(utf8ToAnsi(outcome.error), ansiLiteral("运行"), MessageIcon::Warning);
}

}  // namespace qm
