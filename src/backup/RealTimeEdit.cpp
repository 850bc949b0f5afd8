/*
 * Reads and flips the real-time flag in the settings store, saves the document after reported
 * changes while the flag is set, and picks the title picture. toggle() records the document's
 * picture and tooltip at that moment, so titleIcon() can compare against them on each title
 * refresh.
 */
#include "backup/RealTimeEdit.h"

#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"

namespace qm {

const std::string& RealTimeEdit::menuText() {
    return ansiLiteral("&A 实时编辑模式");
}

const std::string& RealTimeEdit::modeLabelText() {
    return ansiLiteral("实时编辑模式");
}

const std::string& RealTimeEdit::tooltip(bool on) {
    return on ? ansiLiteral("实时编辑模式 内容改变后立即自动保存") : ansiLiteral("内容已被修改且尚未保存");
}

bool RealTimeEdit::on() const {
    return settings_.flag(SettingKey::RealTimeEdit);
}

bool RealTimeEdit::toggle() {
    const bool now = !on();
    settings_.setFlag(SettingKey::RealTimeEdit, now);
    settings_.save();
    offPictureShown_ = !now;
    iconAtSwitchOff_ = document_.icon();
    tooltipAtSwitchOff_ = document_.iconTooltip();
    return now;
}

bool RealTimeEdit::saveIfOn() {
    // A document without a path has no file to follow, so nothing is saved and false comes back.
    if (!on() || document_.path().empty()) return false;
    return document_.save();
}

RealTimeEdit::TitleIcon RealTimeEdit::titleIcon() const {
    if (on()) return {true, document_.icon(), tooltip(true)};
    // Both the picture and the tooltip must still equal the ones recorded at switch-off; any
    // difference means the document has shown a picture of its own since.
    if (offPictureShown_ && document_.icon() == iconAtSwitchOff_ && document_.iconTooltip() == tooltipAtSwitchOff_)
        return {false, DocumentIcon::Modified, tooltip(false)};
    offPictureShown_ = false;  // the document showed a picture of its own since
    return {false, document_.icon(), document_.iconTooltip()};
}

}  // namespace qm
