/*
 * Chooses and installs Qt's own Chinese translation for the system locale. The C locale is treated
 * as simplified Chinese. Any other non-Chinese language gets no translation.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qm {

QString qtTranslationName(const QLocale& locale) {
    if (locale.language() == QLocale::C) return QStringLiteral("qtbase_zh_CN");
    if (locale.language() != QLocale::Chinese) return {};
    // Traditional script, or Taiwan, Hong Kong or Macao, selects zh_TW; any other Chinese locale
    // selects zh_CN.
    const bool traditional = locale.script() == QLocale::TraditionalChineseScript ||
                             locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong ||
                             locale.territory() == QLocale::Macao;
    return traditional ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
}

bool installQtTranslations(QCoreApplication& app) {
    const QString name = qtTranslationName(QLocale::system());
    if (name.isEmpty()) return false;
    // Parented to the application, so a translator that loads stays alive as long as the app.
    auto* translator = new QTranslator(&app);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // The result reports whether Qt accepted the translator after it loaded.
    return QCoreApplication::installTranslator(translator);
}

}  // namespace qm
