/*
 * Implements the file dialog port with the desktop's dialogs parented to owner_. Titles and
 * filters arrive as ANSI text and go through fromAnsi, and filters are rewritten by qtFilter. A
 * cancelled dialog returns an empty string, which becomes std::nullopt; a chosen name becomes a
 * path.
 */
#include "ui/QtFileDialog.h"

#include <QFileDialog>

#include "codec/TextCodec.h"
#include "platform/QtText.h"

namespace qm {
namespace {

// An empty string is how the QFileDialog functions report a cancel.
std::optional<std::filesystem::path> chosen(const QString& file) {
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

}  // namespace

// Reads "description|patterns" pairs and drops a trailing description that has no patterns. An
// empty filter yields no entries and so an empty string. Example: "Text|*.txt;*.Md|All|*.*"
// becomes "Text (*.txt *.TXT *.Md *.md *.MD);;All (*.*)". The three variants of "*.txt" collapse
// to two because duplicates are skipped.
QString QtFileDialog::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            for (const QString& variant : {pattern.trimmed(), pattern.trimmed().toLower(), pattern.trimmed().toUpper()})
                if (!patterns.contains(variant)) patterns.append(variant);
        }
        entries.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> QtFileDialog::openFile(std::string_view title, std::string_view filter) {
    return chosen(QFileDialog::getOpenFileName(owner_, fromAnsi(title), QString(), qtFilter(fromAnsi(filter))));
}

std::optional<std::filesystem::path> QtFileDialog::saveFile(std::string_view title, std::string_view filter,
                                                            std::string_view proposedName) {
    // The proposed name is read as UTF-8, while the title and the filter are read as ANSI.
    return chosen(QFileDialog::getSaveFileName(
        owner_, fromAnsi(title), QString::fromUtf8(proposedName.data(), static_cast<qsizetype>(proposedName.size())),
        qtFilter(fromAnsi(filter))));
}

std::optional<std::filesystem::path> QtFileDialog::chooseFolder(std::string_view title) {
    return chosen(QFileDialog::getExistingDirectory(owner_, fromAnsi(title)));
}

}  // namespace qm
