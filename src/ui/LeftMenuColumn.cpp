/*
 * Builds the left menu column as a vertical stack of chrome buttons, one per entry. It keeps the
 * entries so that availability updates, skin icons and caption lookups can reach each button
 * later. Without a skin, or when the skin has no picture for an entry, a button shows a glyph icon
 * drawn from its caption.
 */
#include "ui/LeftMenuColumn.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "appearance/InterfaceSkin.h"
#include "platform/QtText.h"
#include "ui/SkinPictures.h"

namespace qm {
namespace {

const QColor kGlyphColour(0x6b, 0x5b, 0x8c);

}  // namespace

LeftMenuColumn::LeftMenuColumn(ChromeCommands commands, Actions actions, QWidget* parent)
    : QWidget(parent), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("leftMenuColumn"));
    setAccessibleName(uiText("左侧菜单栏"));
    entries_ = {
        {"保存", actions.save, FeatureCommand::Search, "Ctrl+S"},
        {"另存", actions.saveAs, FeatureCommand::Search, "Ctrl+W"},
        {"打开", actions.open, FeatureCommand::Search, ""},
        {"Zerva 库", {}, FeatureCommand::Archive, ""},
        {"帮助", {}, FeatureCommand::Knowledge, ""},
        {"关于", actions.about, FeatureCommand::Search, ""},
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    // Each entry is passed by reference, and applySkin and button() later read entry.button from
    // it.
    for (Entry& entry : entries_) {
        QToolButton* button = makeChromeButton(entry, commands_, this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setIcon(glyphIcon(uiText(entry.caption), kGlyphColour));
        column->addWidget(button);
    }
    refreshAvailability();
}

void LeftMenuColumn::refreshAvailability() {
    for (Entry& entry : entries_) {
        showChromeAvailability(entry, commands_);
    }
}

void LeftMenuColumn::applySkin(const InterfaceSkin* skin) {
    for (Entry& entry : entries_) {
        QIcon icon;
        if (skin) {
            // The skin names the archive entry without the blank.
            const std::string caption = uiText(entry.caption) == uiText("Zerva 库") ? "Zerva库" : entry.caption;
            icon = skinButtonIcon(*skin, skin->sideMenuButton(caption));
        }
        // A null icon, whether from no skin or a missing picture, falls back to the glyph.
        entry.button->setIcon(icon.isNull() ? glyphIcon(uiText(entry.caption), kGlyphColour) : icon);
    }
    paintSkinBackground(*this, skin ? skin->topBar.mainMenuBackground : std::filesystem::path());
}

// Searches linearly by displayed caption; the first match wins, and an unknown caption gives
// nullptr.
QToolButton* LeftMenuColumn::button(const QString& caption) const {
    for (const Entry& entry : entries_)
        if (uiText(entry.caption) == caption) return entry.button;
    return nullptr;
}

}  // namespace qm
