#pragma once
// What the extension windows share: Ansi text to and from Qt, the icon of
// an extension, and rich text between RTF and the text views.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <string>
#include <string_view>

#include "platform/QtText.h"

class QTextDocument;

namespace qm {

// A picture from bytes (an .Ico file, the built-ins' XPM); null when the
// bytes are no picture Qt reads.
QPixmap extensionPixmap(std::string_view bytes);
// The icon of an extension: for a built-in the desktop theme's icon when it
// has one, else the picture of the bytes (ExtensionLibrary::info kind 4).
QIcon extensionIcon(int id, std::string_view iconBytes);

// RTF (or plain Ansi text) as HTML for a text view.
QString richTextHtml(std::string_view rtf);
// A text view's document as RTF.
std::string documentToRtf(const QTextDocument& document);

}  // namespace qm
