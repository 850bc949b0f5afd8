#pragma once
// Qt pictures of an interface skin's buttons.

#include <QIcon>
#include <filesystem>
#include <optional>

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

}  // namespace qm
