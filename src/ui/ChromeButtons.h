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
class QToolButton;
class QWidget;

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

// A button of the top bar or the left menu column: bound to an action of
// the main window, or (no action) to a feature command.
struct ChromeEntry {
    const char* caption;
    std::function<void()> action;
    FeatureCommand command;
    const char* key;
    QToolButton* button = nullptr;
};

// The entry's flat tool button (caption as object name), connected to its
// action or command; the caller adds it to its layout.
QToolButton* makeChromeButton(ChromeEntry& entry, const ChromeCommands& commands, QWidget* parent);

// Enabled when the entry has an action or its command is provided.
void showChromeAvailability(const ChromeEntry& entry, const ChromeCommands& commands);

// A picture for a button without a skin picture: the caption's first
// character in a rounded square, so it needs no icon theme and shows CJK.
QIcon glyphIcon(const QString& caption, const QColor& colour, bool sunken = false);

}  // namespace qm
