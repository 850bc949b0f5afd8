#pragma once
// The live backup UserData/Live_backup_实时备份.txt: the editor's whole
// UTF-8 text behind a UTF-8 mark, kept up to date while "[实时备份]" is on,
// so that the text survives a crash and can come back at the next start.
//
// When it is written is LiveBackupSchedule's part (only after the text
// changed, never on caret moves), and the window writes through
// LiveBackupWriter's thread; this class writes and restores.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class DocumentSession;
class EditorAccess;
class SettingsStore;

class LiveBackup {
public:
    static std::filesystem::path defaultPath();

    explicit LiveBackup(const SettingsStore& settings, std::filesystem::path file = defaultPath());

    // "[实时备份]", asked at the moment of use.
    bool enabled() const;
    // Overwrites the file with EF BB BF and the text while enabled. A
    // failure is not reported (false); the next write tries again.
    bool write(std::string_view utf8Text) const;
    // The file's content for a text (EF BB BF, then the text), built in
    // `buffer`, whose memory is reused.
    static void fillContent(std::string& buffer, std::string_view utf8Text);

    const std::filesystem::path& file() const { return file_; }

    // The start-up restore, run after the new empty document: only when the
    // editor is still empty and "[启动时恢复备份]" is on. One leading mark of
    // any kind is removed and the rest goes into the editor byte for byte;
    // the text-changed bookkeeping runs and the document stays unsaved
    // (the text exists nowhere else), so it is never discarded without the
    // question. A missing or empty backup leaves the empty document. True
    // when text was restored.
    static bool restoreAtStart(EditorAccess& editor, DocumentSession& document, const SettingsStore& settings,
                               const std::filesystem::path& file = defaultPath());

    // Keeps every restored text as a dated file in `folder`
    // ("实时备份_恢复_20261214-003000.txt", local time of `now`) before
    // anything can overwrite the backup; the kept file's path, nothing when
    // it could not be written.
    static std::optional<std::filesystem::path> keepDatedCopy(const std::filesystem::path& backup,
                                                              const std::filesystem::path& folder, std::time_t now);

private:
    const SettingsStore& settings_;
    std::filesystem::path file_;
};

}  // namespace qm
