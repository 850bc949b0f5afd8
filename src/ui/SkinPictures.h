#pragma once
// Qt pictures of an interface skin's buttons.

#include <QIcon>

namespace qm {

struct InterfaceSkin;
struct SkinButton;

// Normal, hover (active) and pressed (selected) pictures; a null icon when
// the skin has no normal picture for the button.
QIcon skinButtonIcon(const InterfaceSkin& skin, const SkinButton& button);

}  // namespace qm
