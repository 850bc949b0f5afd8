#include <QApplication>

#include "base/DataRoot.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quillmere");
    qm::SettingsStore& settings = qm::SettingsStore::global();
    settings.setInteger(qm::SettingKey::TimeTreeSize, 10);
    settings.load();
    if (settings.fileMissing()) {
        settings = qm::SettingsStore::withDefaults();
        settings.save();
    }
    qm::TextCodec::setSystemCodePage(settings.integer(qm::SettingKey::AnsiCodePage));
    qm::MainWindow window(settings);
    window.timeTree().resize(settings.integer(qm::SettingKey::TimeTreeSize));
    window.document().newDocument();
    if (argc > 1 && argv[1][0] == '/') window.openAtFirstActivation(argv[1]);
    window.show();
    return app.exec();
}
