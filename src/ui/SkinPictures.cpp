#include "ui/SkinPictures.h"

#include <QPixmap>

#include "appearance/InterfaceSkin.h"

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
    return icon;
}

}  // namespace qm
