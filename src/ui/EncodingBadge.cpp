/*
 * Draws a rounded badge pixmap that carries an encoding's label in a colour per encoding.
 * encodingBadge sizes the font and the width from the requested height. It then paints either a
 * filled badge with white text or a white badge with a coloured border and coloured text.
 */
#include "ui/EncodingBadge.h"

#include <QFontMetrics>
#include <QPainter>

namespace qm {
namespace {

QColor badgeColour(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return QColor(0x2e, 0x7d, 0x32);
        case TextEncoding::Utf16Le:
            return QColor(0x15, 0x65, 0xc0);
        case TextEncoding::Utf16Be:
            return QColor(0x6a, 0x1b, 0x9a);
        case TextEncoding::Ansi:
            // Ansi falls out of the switch and gets the brown-grey colour below.
            break;
    }
    return QColor(0x8d, 0x6e, 0x63);
}

}  // namespace

QPixmap encodingBadge(TextEncoding encoding, bool withMark, int height) {
    const QString label = QString::fromUtf8(encodingLabel(encoding));
    QFont font;
    // The text is three fifths of the height, and the width adds one height of padding to the
    // label's advance; height 22 gives 13 px text.
    font.setPixelSize(height * 3 / 5);
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(label) + height;
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = badgeColour(encoding);
    // Ansi is drawn solid whatever withMark says.
    const bool solid = withMark || encoding == TextEncoding::Ansi;
    painter.setPen(QPen(colour, 2));
    painter.setBrush(solid ? QBrush(colour) : QBrush(Qt::white));
    // The rectangle is inset by 1 px so the 2 px border isn't clipped at the pixmap's edges.
    painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), height / 4.0, height / 4.0);
    painter.setFont(font);
    painter.setPen(solid ? Qt::white : colour);
    painter.drawText(picture.rect(), Qt::AlignCenter, label);
    return picture;
}

}  // namespace qm
