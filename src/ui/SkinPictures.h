#pragma once
// Qt pictures of an interface skin's buttons.

#include <QIcon>
#include <QPixmap>
#include <filesystem>
#include <optional>

class QPainter;
class QRect;
class QWidget;

namespace qm {

struct InterfaceSkin;
struct SkinButton;

// Normal, hover (active) and pressed (selected) pictures; a null icon when
// the skin has no normal picture for the button.
QIcon skinButtonIcon(const InterfaceSkin& skin, const SkinButton& button);

// A bar's background: the picture tiled when it loads, else the colour,
// else the default look again (a skin taken away leaves nothing behind).
// The text colour, when given, for labels and buttons on it.
void paintSkinBackground(QWidget& widget, const std::filesystem::path& picture,
                         std::optional<int> colour = std::nullopt, std::optional<int> textColour = std::nullopt);

// One picture of a skin, or a null pixmap when there is none or it does
// not load (a damaged file under a picture's name).
QPixmap skinPicture(const std::filesystem::path& file);

// A band across a bar made of three pictures: the left end, the middle
// repeated across, the right end, each drawn at the band's height. A piece
// that does not load is left out and the bar's own background shows there.
class SkinBand {
public:
    SkinBand() = default;
    SkinBand(const std::filesystem::path& left, const std::filesystem::path& middle,
             const std::filesystem::path& right);

    bool isNull() const { return left_.isNull() && middle_.isNull() && right_.isNull(); }
    // The tallest piece: the band's height where the bar has room for it.
    int pictureHeight() const;
    void paint(QPainter& painter, const QRect& band) const;

private:
    QPixmap left_, middle_, right_;
};

// A button's face from its normal, hover and pressed pictures (stretched to
// the button, under its caption), or the style's own face when the skin has
// no normal picture for it.
void setSkinButtonFace(QWidget& button, const SkinButton* skin);

}  // namespace qm
