#pragma once
// Qt's own dialogs (file and colour dialogs, message-box buttons) in the
// program's language: Qt's Chinese translations are loaded when the system
// locale is Chinese or unset (C/POSIX), from Debian's qt6-translations-l10n.

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace qm {

// "qtbase_zh_CN", "qtbase_zh_TW" (traditional script), or empty when the
// locale asks for another language.
QString qtTranslationName(const QLocale& locale);

// Installs the translation for the system locale; false when none applies
// or the file is missing.
bool installQtTranslations(QCoreApplication& app);

}  // namespace qm
