/*
 * Builds the chrome's tool buttons and keeps their labels and enabled state in step with what the
 * main window can run. makeChromeButton creates a flat button and wires its click either to the
 * entry's own action or, when it has none, to the shared run callback with the entry's command.
 * showChromeAvailability decides whether the entry is available and hands that to
 * showAvailability, which relabels through labelButton and replaces the tooltip when the button is
 * disabled. glyphIcon draws a fallback picture at three sizes for buttons with no skin picture.
 */
#include "ui/ChromeButtons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace qm {

QString notAvailableYetTooltip(const QString& caption) {
    return caption + QStringLiteral("：") + QString::fromUtf8(kNotAvailableYet);
}

void labelButton(QAbstractButton& button, const QString& caption, const QString& keyText) {
    button.setText(caption);
    button.setAccessibleName(caption);
    // The key goes in parentheses only when keyText is non-empty, e.g. caption "保存" with key
    // "Ctrl+S" gives "保存 (Ctrl+S)", and an empty key gives just "保存".
    button.setToolTip(keyText.isEmpty() ? caption : caption + QStringLiteral(" (") + keyText + QStringLiteral(")"));
}

QToolButton* makeChromeButton(ChromeEntry& entry, const ChromeCommands& commands, QWidget* parent) {
    auto* button = new QToolButton(parent);
    entry.button = button;
    button->setObjectName(QString::fromUtf8(entry.caption));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (entry.action) {
        // The button is the connection's context, so the connection ends when the button is
        // destroyed.
        QObject::connect(button, &QToolButton::clicked, button, entry.action);
    } else {
        // run and the command are copied into the lambda, so the click does not depend on
        // `commands` or `entry` outliving this call.
        QObject::connect(button, &QToolButton::clicked, button,
                         [run = commands.run, command = entry.command] { run(command); });
    }
    return button;
}

void showChromeAvailability(const ChromeEntry& entry, const ChromeCommands& commands) {
    // An entry with its own action counts as available regardless of provides, and an empty
    // provides is checked before it is called.
    const bool available = entry.action || (commands.provides && commands.provides(entry.command));
    showAvailability(*entry.button, available, QString::fromUtf8(entry.caption), QString::fromUtf8(entry.key));
}

void showAvailability(QAbstractButton& button, bool available, const QString& caption, const QString& keyText) {
    labelButton(button, caption, keyText);
    button.setEnabled(available);
    // This runs after labelButton, so the not-yet tooltip overwrites the ordinary one that
    // labelButton just set.
    if (!available) button.setToolTip(notAvailableYetTooltip(caption));
}

QIcon glyphIcon(const QString& caption, const QColor& colour, bool sunken) {
    QIcon icon;
    // Drawing three sizes lets QIcon pick the nearest picture for whatever icon size the button
    // uses.
    for (int size : {16, 24, 32}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        // The half-pixel inset keeps the 1 px antialiased outline inside the pixmap; the corner
        // radius is a fifth of the side, e.g. 4.8 for 24.
        frame.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        if (sunken) {
            painter.fillPath(frame, colour.darker(160));
            painter.setPen(QPen(colour.lighter(130), 1));
        } else {
            painter.fillPath(frame, colour);
            painter.setPen(QPen(colour.darker(130), 1));
        }
        painter.drawPath(frame);
        QFont font = painter.font();
        // The glyph is five eighths of the side in integer pixels: 10, 15 and 20 px for sides 16,
        // 24 and 32.
        font.setPixelSize(size * 5 / 8);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, caption.left(1));
        // The painter is ended before the pixmap is added, so the icon receives the finished
        // drawing.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace qm
