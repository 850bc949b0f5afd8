/*
 * Loads skin pictures from paths and applies them to Qt widgets in three ways: as icon states, as
 * a palette background brush, and as style-sheet border images. SkinBand draws a three-piece bar.
 * Every load goes through skinPicture, which gives a null pixmap for an empty path or an
 * unreadable file. Each caller treats a null pixmap as absent and falls back: no icon, a colour,
 * the parent's palette, or a cleared style sheet.
 */
#include "ui/SkinPictures.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "appearance/InterfaceSkin.h"
#include "ui/ColourRef.h"

namespace qm {

namespace {

// A file name as a quoted style-sheet string: a skin folder may hold any
// character a file name can.
QString styleSheetString(const std::filesystem::path& file) {
    QString text = QString::fromStdString(file.string());
    // Backslashes are escaped before quotes; otherwise the backslash added before a quote would
    // itself be doubled. For example, a"b becomes "a\"b".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

QPixmap skinPicture(const std::filesystem::path& file) {
    return file.empty() ? QPixmap() : QPixmap(QString::fromStdString(file.string()));
}

QIcon skinButtonIcon(const InterfaceSkin&, const SkinButton& button) {
    const auto picture = skinPicture;
    // pictures[0], [1] and [2] are the normal, hover and pressed pictures. Without a normal
    // picture the icon is null even if other states load, and each extra state is added only when
    // its picture loads.
    const QPixmap normal = picture(button.pictures[0]);
    if (normal.isNull()) return {};
    QIcon icon(normal);
    if (QPixmap hover = picture(button.pictures[1]); !hover.isNull()) icon.addPixmap(hover, QIcon::Active);
    if (QPixmap pressed = picture(button.pictures[2]); !pressed.isNull()) icon.addPixmap(pressed, QIcon::Selected);
    if (QPixmap disabled = picture(button.disabled); !disabled.isNull()) icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

void paintSkinBackground(QWidget& widget, const std::filesystem::path& picture, std::optional<int> colour,
                         std::optional<int> textColour) {
    // The palette starts from the parent's, so a widget given neither a picture nor a colour
    // returns to the parent's look instead of keeping an earlier skin's brush.
    QPalette palette = widget.parentWidget() ? widget.parentWidget()->palette() : QPalette();
    bool painted = false;
    if (!picture.empty()) {
        const QPixmap pixmap(QString::fromStdString(picture.string()));
        if (!pixmap.isNull()) {
            palette.setBrush(QPalette::Window, QBrush(pixmap));
            painted = true;
        }
    }
    // The colour is used only when no picture loaded; the picture wins.
    if (!painted && colour) {
        palette.setColor(QPalette::Window, colourFromRef(*colour));
        painted = true;
    }
    if (textColour) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, colourFromRef(*textColour));
    }
    // Auto-fill is on only when a picture or colour was set; otherwise the parent's background
    // shows through.
    widget.setAutoFillBackground(painted);
    widget.setPalette(palette);
}

SkinBand::SkinBand(const std::filesystem::path& left, const std::filesystem::path& middle,
                   const std::filesystem::path& right)
    : left_(skinPicture(left)), middle_(skinPicture(middle)), right_(skinPicture(right)) {}

int SkinBand::pictureHeight() const {
    // A null pixmap has height 0, so pieces that did not load do not count.
    return std::max({left_.height(), middle_.height(), right_.height()});
}

void SkinBand::paint(QPainter& painter, const QRect& band) const {
    if (band.isEmpty()) return;
    // Only the height is scaled, to the band's; each piece keeps its own width.
    const auto atHeight = [&band](const QPixmap& piece) {
        return piece.height() == band.height()
                   ? piece
                   : piece.scaled(piece.width(), band.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    // The middle is tiled from the band's origin across the whole band, and the ends are drawn
    // over it.
    if (!middle_.isNull()) painter.drawTiledPixmap(band, atHeight(middle_), QPoint(0, 0));
    // On a bar narrower than both ends together the left end wins.
    if (!right_.isNull()) {
        const int width = std::min(right_.width(), band.width());
        // Example: a band 30 wide with ends 20 wide each. The right end covers x 10 to 29, then
        // the left end covers 0 to 19, drawing over the overlap.
        painter.drawPixmap(QRect(band.right() - width + 1, band.top(), width, band.height()), atHeight(right_));
    }
    if (!left_.isNull()) {
        const int width = std::min(left_.width(), band.width());
        painter.drawPixmap(QRect(band.left(), band.top(), width, band.height()), atHeight(left_));
    }
}

void setSkinButtonFace(QWidget& button, const SkinButton* skin) {
    const QPixmap normal = skin ? skinPicture(skin->pictures[0]) : QPixmap();
    if (normal.isNull()) {
        // An empty style sheet gives the button back its style's own face.
        button.setStyleSheet(QString());
        return;
    }
    // A hover or pressed picture that does not load keeps the normal face.
    const auto face = [skin](int state) {
        // State 0 always uses the normal picture. Hover and pressed are loaded here only to check
        // that they are readable.
        const std::filesystem::path& file =
            state > 0 && !skinPicture(skin->pictures[state]).isNull() ? skin->pictures[state] : skin->pictures[0];
        return QStringLiteral("border: none; padding: 0 2px; border-image: url(%1) 0 0 0 0 stretch stretch;")
            .arg(styleSheetString(file));
    };
    // The selector is the widget's own class name, for example "QPushButton { … }
    // QPushButton:hover { … }", so the hover and pressed rules match that button type.
    const QString type = QString::fromLatin1(button.metaObject()->className());
    button.setStyleSheet(
        QStringLiteral("%1 { %2 } %1:hover { %3 } %1:pressed { %4 }").arg(type, face(0), face(1), face(2)));
}

}  // namespace qm
