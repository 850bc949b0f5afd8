#include "backup/LiveBackup.h"

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace qm {

// The user's text, whatever file it came from: only the user may read it.
constexpr WriteOptions kPrivateWrite{.followSymlink = false, .mode = 0600};

fs::path LiveBackup::defaultPath() {
    return DataRoot::userPath("Live_backup_实时备份.txt");
}

LiveBackup::LiveBackup(const SettingsStore& settings, fs::path file) : settings_(settings), file_(std::move(file)) {}

bool LiveBackup::enabled() const {
    return settings_.flag(SettingKey::LiveBackup);
}

void LiveBackup::fillContent(std::string& buffer, std::string_view utf8Text) {
    static constexpr std::string_view mark = "\xEF\xBB\xBF";
    buffer.reserve(mark.size() + utf8Text.size());
    buffer.assign(mark).append(utf8Text);
}

bool LiveBackup::write(std::string_view utf8Text) const {
    if (!enabled()) return false;
    std::string bytes;
    fillContent(bytes, utf8Text);
    return writeFileAtomic(file_, bytes, kPrivateWrite).ok;
}

bool LiveBackup::restoreAtStart(EditorAccess& editor, DocumentSession& document, const SettingsStore& settings,
                                const fs::path& file) {
    if (editor.textLength() != 0 || !settings.flag(SettingKey::RestoreBackupAtStart)) return false;
    std::string bytes;
    if (!readFile(file, bytes)) return false;
    const std::string_view text = TextCodec::stripBom(bytes);
    if (text.empty()) return false;
    // Like loading a document: nothing before it to undo to. But the text
    // is saved nowhere but in the backup, which the next change overwrites:
    // it stays unsaved, so that nothing discards it without asking.
    editor.setTextUtf8(text, UndoMode::Reset);
    document.showModified();
    return true;
}

std::optional<fs::path> LiveBackup::keepDatedCopy(const fs::path& backup, const fs::path& folder, std::time_t now) {
    std::string bytes;
    if (!readFile(backup, bytes) || TextCodec::stripBom(bytes).empty()) return std::nullopt;
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        const std::string suffix = n == 1 ? std::string() : "-" + std::to_string(n);
        const fs::path kept = folder / ("实时备份_恢复_" + std::string(stamp) + suffix + ".txt");
        // Never over an earlier kept copy.
        if (fs::exists(kept, ec)) continue;
        if (writeFileAtomic(kept, bytes, kPrivateWrite)) return kept;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace qm
