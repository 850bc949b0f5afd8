#include "ui/SkinPictures.h"

#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "appearance/InterfaceSkin.h"
#include "ui/ColourRef.h"

namespace qm {

QIcon skinButtonIcon(const InterfaceSkin&, const SkinButton& button) {
    const auto picture = [](const std::filesystem::path& file) {
        return file.empty() ? QPixmap() : QPixmap(QString::fromStdString(file.string()));
    };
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
    QPalette palette = widget.parentWidget() ? widget.parentWidget()->palette() : QPalette();
    bool painted = false;
    if (!picture.empty()) {
        const QPixmap pixmap(QString::fromStdString(picture.string()));
        if (!pixmap.isNull()) {
            palette.setBrush(QPalette::Window, QBrush(pixmap));
            painted = true;
        }
    }
    if (!painted && colour) {
        palette.setColor(QPalette::Window, colourFromRef(*colour));
        painted = true;
    }
    if (textColour) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, colourFromRef(*textColour));
    }
    widget.setAutoFillBackground(painted);
    widget.setPalette(palette);
}

}  // namespace qm
