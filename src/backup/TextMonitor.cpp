/*
 * Drives monitor mode. start() stores a setup and forgets the last-seen bytes, and each tick()
 * reads the file or clipboard, compares it byte for byte with lastSeen_ and replaces the editor's
 * text on any difference. In clipboard mode with sync on, an unchanged source lets the editor's
 * text flow back to the clipboard instead. The listener hears every start, and each stop that
 * actually ends monitoring.
 */
#include "backup/TextMonitor.h"

#include <algorithm>
#include <cmath>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace qm {

int MonitorSetup::periodMilliseconds() const {
    // A zero, negative or unreadable period would spin the timer.
    const double ms = std::isfinite(periodSeconds) ? periodSeconds * 1000.0 : 1000.0;
    // Example: 0.05 s gives 50 ms, raised to 100; a non-finite value gives 1000 ms, and the
    // one-day ceiling keeps the result inside int.
    return static_cast<int>(std::clamp(ms, 100.0, 24.0 * 3600 * 1000));
}

const std::string& TextMonitor::modeLabelText() {
    return ansiLiteral("监视模式");
}

void TextMonitor::start(const MonitorSetup& setup) {
    setup_ = setup;
    // With lastSeen_ empty, the first tick replaces the editor even if an earlier run saw the same
    // content, unless the source itself reads as empty.
    lastSeen_.clear();
    active_ = true;
    if (activeChanged_) activeChanged_(true);
}

void TextMonitor::stop() {
    if (!active_) return;
    active_ = false;
    if (activeChanged_) activeChanged_(false);
}

fs::path TextMonitor::monitoredFile() const {
    // The "%" is dropped and the rest, with either slash, is placed under the player-folder
    // callback's result or, when none is set, the data root.
    if (setup_.file.starts_with('%')) {
        const fs::path base = playerFolder_ ? playerFolder_() : DataRoot::root();
        return base / DataRoot::nativeRelative(ansiToUtf8(std::string_view(setup_.file).substr(1)));
    }
    return DocumentSession::pathFromAnsi(setup_.file);
}

std::string TextMonitor::readSource() const {
    if (setup_.mode == MonitorMode::Clipboard) return clipboard_.text();
    std::string bytes;
    // A missing or unreadable file reads as empty.
    if (setup_.file.empty() || !readFile(monitoredFile(), bytes)) bytes.clear();
    return bytes;
}

TextMonitor::Tick TextMonitor::tick() {
    if (!active_) return Tick::Nothing;
    std::string content = readSource();
    if (content != lastSeen_) {
        lastSeen_ = std::move(content);
        if (setup_.mode == MonitorMode::Clipboard) {
            editor_.setTextUtf8(lastSeen_);
        } else {
            // The bytes just compared are the ones shown, so a write between
            // two reads cannot leave the editor behind the file.
            const int codePage = settings_.integer(SettingKey::AnsiCodePage);
            editor_.setTextUtf8(TextCodec::decode(lastSeen_, TextCodec::detect(lastSeen_), codePage).utf8);
        }
        return Tick::EditorReplaced;
    }
    if (setup_.mode == MonitorMode::Clipboard && setup_.sync) {
        const std::string_view text = editor_.wholeTextUtf8();
        if (text != lastSeen_) {
            // lastSeen_ takes the editor's text before it is sent, so the next tick finds the
            // clipboard unchanged instead of copying it back over the editor.
            lastSeen_.assign(text);
            clipboard_.setText(lastSeen_);
            return Tick::ClipboardReplaced;
        }
    }
    return Tick::Nothing;
}

}  // namespace qm
