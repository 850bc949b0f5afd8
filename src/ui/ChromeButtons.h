#pragma once
// What the chrome's buttons (top bar, toolbar, left menu column) share:
// each is bound to a feature command or to an action of the main window,
// carries its caption as accessible name and tooltip, and a command that no
// feature provides yet is shown disabled with a tooltip saying so, rather
// than a button that silently does nothing.

#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>

#include "ui/Feature.h"

class QAbstractButton;

namespace qm {

// How the chrome reaches the main window's feature commands.
struct ChromeCommands {
    std::function<bool(FeatureCommand)> provides;
    std::function<bool(FeatureCommand)> run;
};

// The tooltip of a control whose window does not exist yet.
QString notAvailableYetTooltip(const QString& caption);
inline constexpr const char* kNotAvailableYet = "此功能尚未提供，将在以后的版本中加入";

// Caption, accessible name and tooltip (with the key, when it has one).
void labelButton(QAbstractButton& button, const QString& caption, const QString& keyText = {});

// Enabled with its ordinary tooltip, or disabled with the not-yet tooltip.
void showAvailability(QAbstractButton& button, bool available, const QString& caption, const QString& keyText = {});

// A picture for a button without a skin picture: the caption's first
// character in a rounded square, so it needs no icon theme and shows CJK.
QIcon glyphIcon(const QString& caption, const QColor& colour, bool sunken = false);

}  // namespace qm
