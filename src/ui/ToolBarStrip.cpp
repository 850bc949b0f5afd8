/*
 * Lays out a row of tool buttons, one per entry. Command entries run their FeatureCommand through
 * ChromeCommands, and the "快捷" entry calls quickFunctions instead. restyle derives icons, text or
 * icon mode, strip height and button widths from the style number and the optional skin.
 * refreshAvailability marks command buttons whose command the host does not provide. button and
 * commandAt look entries up by caption or by a point in strip coordinates.
 */
#include "ui/ToolBarStrip.h"

#include <QFile>
#include <QHBoxLayout>
#include <QToolButton>

#include "appearance/InterfaceSkin.h"
#include "platform/QtText.h"
#include "ui/SkinPictures.h"

namespace qm {
namespace {

const QColor kGlyphColour(0x3c, 0x6e, 0x8f);

}  // namespace

ToolBarStrip::ToolBarStrip(ChromeCommands commands, std::function<void()> quickFunctions, QWidget* parent)
    : QWidget(parent), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("toolBarStrip"));
    setAccessibleName(uiText("工具条"));
    // Each entry holds a caption, a command, whether it is a command, and its shortcut text. The
    // command on "快捷" is never run, because its flag is false.
    entries_ = {
        {"搜索", FeatureCommand::Search, true, "Ctrl+1"},
        {"替换", FeatureCommand::Replace, true, "Ctrl+2"},
        {"组合", FeatureCommand::Combine, true, "Ctrl+3"},
        {"批量", FeatureCommand::Batch, true, "Ctrl+4"},
        {"分析", FeatureCommand::Analysis, true, "Ctrl+5"},
        {"文件", FeatureCommand::FileOperations, true, "Ctrl+6"},
        {"运行", FeatureCommand::TemporaryRun, true, "Ctrl+7"},
        {"快捷", FeatureCommand::Search, false, "Ctrl+8"},
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (Entry& entry : entries_) {
        auto* button = new QToolButton(this);
        entry.button = button;
        button->setObjectName(uiText(entry.caption));
        button->setFocusPolicy(Qt::TabFocus);
        if (entry.isCommand) {
            const FeatureCommand command = entry.command;
            connect(button, &QToolButton::clicked, this, [this, command] { commands_.run(command); });
        } else {
            // The quick-functions callback is copied into the lambda, so it stays alive as long as
            // the button's connection does.
            connect(button, &QToolButton::clicked, this, [quickFunctions] { quickFunctions(); });
        }
        row->addWidget(button);
    }
    row->addStretch(1);
    restyle();
    refreshAvailability();
}

void ToolBarStrip::setStyleNumber(int style) {
    // Out-of-range styles fall back to 1. For example, 0 or 4 both become 1.
    style_ = (style >= 1 && style <= 3) ? style : 1;
    restyle();
}

void ToolBarStrip::applySkin(const InterfaceSkin* skin) {
    skin_ = skin;
    restyle();
}

void ToolBarStrip::restyle() {
    // Style 1 shows text only, while styles 2 and 3 show pictures.
    const bool pictures = style_ != 1;
    int height = 0;
    if (skin_ && skin_->toolbar.height > 0) height = skin_->toolbar.height;
    // A positive skin height wins. Otherwise the height is 38 for pictures and 30 for text, so
    // style 2 with no skin gives 38.
    setFixedHeight(height > 0 ? height : (pictures ? 38 : 30));
    for (Entry& entry : entries_) {
        QToolButton* button = entry.button;
        const QString caption = uiText(entry.caption);
        QIcon icon;
        if (skin_) icon = skinButtonIcon(*skin_, skin_->toolbarButton(entry.caption));
        // A drawn glyph stands in when the skin supplies no icon for this caption. Style 3 asks
        // for the sunken variant.
        if (icon.isNull()) icon = glyphIcon(caption, kGlyphColour, style_ == 3);
        button->setIcon(icon);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(pictures ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        // The sunken style draws the buttons pressed into the strip.
        button->setAutoRaise(style_ != 3);
        // A positive skin button width is fixed. Otherwise only a minimum is set: 32 for pictures
        // and 44 for text.
        if (skin_ && skin_->toolbar.buttonWidth > 0)
            button->setFixedWidth(skin_->toolbar.buttonWidth);
        else
            button->setMinimumWidth(pictures ? 32 : 44);
    }
    paintSkinBackground(*this, skin_ ? skin_->toolbar.background : std::filesystem::path());
    setAutoFillBackground(true);
}

void ToolBarStrip::refreshAvailability() {
    for (Entry& entry : entries_) {
        // Non-command entries are always available. A command entry needs a provides callback that
        // returns true for its command.
        const bool available = !entry.isCommand || (commands_.provides && commands_.provides(entry.command));
        showAvailability(*entry.button, available, uiText(entry.caption), uiText(entry.key));
    }
}

QToolButton* ToolBarStrip::button(const QString& caption) const {
    for (const Entry& entry : entries_)
        if (uiText(entry.caption) == caption) return entry.button;
    return nullptr;
}

std::optional<FeatureCommand> ToolBarStrip::commandAt(const QPoint& point) const {
    // Only visible command buttons match, so a point over "快捷" or over a hidden button gives
    // nullopt.
    for (const Entry& entry : entries_)
        if (entry.isCommand && entry.button->isVisible() && entry.button->geometry().contains(point))
            return entry.command;
    return std::nullopt;
}

void ToolBarStrip::setExpanded(bool expanded) {
    // Nothing happens and no signal is sent when the state is unchanged.
    if (expanded == this->expanded()) return;
    setVisible(expanded);
    emit expandedChanged(expanded);
}

}  // namespace qm
