/*
 * Helpers that turn extension data into Qt objects: icon bytes into pixmaps and icons, RTF into
 * HTML, and a QTextDocument back into RTF. The RTF conversion collects the document's formatted
 * text runs and passes them to the RichText writer.
 */
#include "ui/ExtensionWidgets.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "codec/TextCodec.h"
#include "extensions/BuiltinExtensions.h"
#include "extensions/RichText.h"
#include "platform/QtText.h"

namespace qm {

QPixmap extensionPixmap(std::string_view bytes) {
    QPixmap pixmap;
    // Empty bytes skip loading and leave the pixmap null.
    if (!bytes.empty())
        pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    return pixmap;
}

QIcon extensionIcon(int id, std::string_view iconBytes) {
    QPixmap pixmap = extensionPixmap(iconBytes);
    QIcon fallback = pixmap.isNull() ? QIcon() : QIcon(pixmap);
    // A built-in asks the theme first and uses the bytes' picture only when the theme has no icon.
    // Other IDs get the bytes' picture, or an empty icon when it is null.
    if (const BuiltinExtension* builtin = findBuiltin(id))
        return QIcon::fromTheme(QString::fromLatin1(builtin->themeIcon), fallback);
    return fallback;
}

QString richTextHtml(std::string_view rtf) {
    return QString::fromStdString(richTextToHtml(readRtf(rtf)));
}

std::string documentToRtf(const QTextDocument& document) {
    std::vector<RichTextRun> runs;
    const QFont base = document.defaultFont();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Adds a newline run before every block except the first, so three blocks give two
        // newlines.
        if (block != document.begin()) appendRun(runs, "\n", RichTextRun{});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            QTextCharFormat f = fragment.charFormat();
            RichTextRun format;
            format.bold = f.fontWeight() >= QFont::Bold;
            format.italic = f.fontItalic();
            format.underline = f.fontUnderline();
            // A colour is kept only when a foreground brush is set; the mask drops the alpha byte.
            if (f.foreground().style() != Qt::NoBrush) format.colour = f.foreground().color().rgb() & 0xFFFFFF;
            double points = f.fontPointSize();
            // A size is recorded only when it is set and differs from the default font, in half
            // points: 10.5 pt becomes 21.
            if (points > 0 && points != base.pointSizeF()) format.halfPoints = static_cast<int>(points * 2);
            // Line separators (Shift+Enter) end lines as paragraph marks do.
            QString text = fragment.text().replace(QChar::LineSeparator, QLatin1Char('\n'));
            appendRun(runs, text.toStdString(), format);
        }
    }
    return writeRtf(runs);
}

}  // namespace qm
