#pragma once
// The one open document: where it came from, in which encoding it is kept,
// whether it has unsaved changes; opening, saving, new documents and drops.
// The main window's bar and title are views of this state; the session
// tells them through DocumentHooks when something they show changed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "codec/TextEncoding.h"
#include "document/LargeFileHandler.h"
#include "document/ReadingPositions.h"
#include "editor/EditorAccess.h"

namespace qm {

class HabitStore;

class SettingsStore;
class UserPrompt;
class FileDialogPort;

enum class OpenOrigin { User, Command };

// The picture beside the title and its tooltip.
enum class DocumentIcon { None, Opened, Saved, New, Modified };

// What the document asks of the rest of the program. Hooks left empty are skipped.
struct DocumentHooks {
    // Name, path, encoding, saved flag or icon changed: refresh title and bar.
    std::function<void()> stateChanged;
    // A file was opened by the user: recent files and the quick directory.
    std::function<void(const std::filesystem::path&)> openedByUser;
    // A file was opened by a command: refresh the recent-files list.
    std::function<void()> openedByCommand;
    // Code colouring by the file's extension.
    std::function<void(const std::filesystem::path&)> chooseColouring;
    // An exchange marker ("open.end", "new.end") when the plug-in exchange is on.
    std::function<void(std::string_view marker)> exchangeMarker;
    // The save indicator starts (before the bytes are written). It only
    // starts the bar: the editor's own bytes may be on their way to the
    // file, so it must not let window events run.
    std::function<void()> saveIndicator;
    // Copies after a successful save: target path, document from an archive.
    std::function<void(const std::filesystem::path&, bool fromArchive)> afterSave;
    // The auxiliary panels close after a save.
    std::function<void()> hideAuxiliaryPanels;
    // Lets window events run for about this many milliseconds.
    std::function<void(int milliseconds)> letEventsRun;
    // The small "解压中...." window while an archive is (un)packed.
    std::function<void(bool shown)> unpackingWindow;
    // Runs `work` (unpacking an archive to open it) off the window thread
    // and returns when it has ended, showing its progress meanwhile: the
    // work calls the progress it is given from its own thread, and stops
    // when that returns false. Empty: the work runs here, without progress.
    std::function<void(const std::function<void(const ZipProgress& progress)>& work)> unpackInBackground;
    // Moves a file to the trash; false when it could not.
    std::function<bool(const std::filesystem::path&)> moveToTrash;
    // The archive entry record and its title field (the archive's own issue fills these).
    std::function<void(std::string_view ansiName)> archiveEntryReset;
    // "选择其他编码" of the save question: the encoding to save in instead,
    // nothing when the user cancelled. Left empty, that answer cancels the save.
    std::function<std::optional<TextEncoding>()> chooseEncoding;
};

// What the last open found wrong with the file's bytes; the window's
// warning bar shows it until the document is saved or replaced.
struct DocumentWarning {
    bool looksBinary = false;  // a NUL in the first 8 KiB
    std::size_t badBytes = 0;  // bytes not valid in `encoding`, shown as U+FFFD
    TextEncoding encoding = TextEncoding::Ansi;
    bool shown() const { return looksBinary || badBytes > 0; }
};

// How a write of the document ended.
enum class SaveOutcome { Written, Failed, Declined };

// The remembered last drop, for the hint's link that repeats it in the other form.
struct DropHint {
    bool shown = false;
    std::string label;     // "文件全路径" or "文件名称"
    std::string linkText;  // "重新选择为文件名称" or "重新选择为文件全路径"
};

class DocumentSession {
public:
    DocumentSession(EditorAccess& editor, SettingsStore& settings, UserPrompt& prompt, FileDialogPort& dialogs,
                    DocumentHooks hooks = {});

    void setLargeFileHandler(LargeFileHandler* handler) { largeFiles_ = handler; }
    // Where the habits that shape documents are read ("按内容识别编码",
    // "新文档用UTF8和LF"); HabitStore::global() unless set.
    void setHabits(const HabitStore* habits) { habits_ = habits; }
    // Whether command-origin opens report a missing file (the interpreter's switch).
    void setCommandErrorReports(bool on) { commandErrorReports_ = on; }

    // ---- fields (Ansi texts are program text)
    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    TextEncoding encoding() const { return encoding_; }
    bool saved() const { return saved_; }
    bool fromArchive() const { return fromArchive_; }
    const std::filesystem::path& extractedFile() const { return extractedFile_; }
    int archiveEntryId() const { return archiveEntryId_; }
    void setArchiveEntryId(int id) { archiveEntryId_ = id; }
    // The document is (or was just saved as) an archive entry: the entry's
    // name, its ID and the text the title shows for it.
    void linkArchiveEntry(int id, std::string_view name, std::string_view titleName);
    // Only the title's text (an entry about to go to another library).
    void showArchiveTitle(std::string_view titleName);
    DocumentIcon icon() const { return icon_; }
    const std::string& iconTooltip() const { return iconTooltip_; }
    // The file name with extension that the title shows (Ansi).
    const std::string& titleName() const { return titleName_; }

    // Set by every programmatic text change, cleared by its consumer.
    bool textChanged() const { return textChanged_; }
    void clearTextChanged() { textChanged_ = false; }
    void noteTextChanged() { textChanged_ = true; }

    void markUnsaved();
    // The current text becomes the saved state (the save mark follows it).
    void markSaved();
    // The widget's save point was left or reached: the modified picture and
    // tooltip while the text differs from the text as opened or saved, the
    // earlier picture again when it is back to that text (an undo). In
    // save-point mode every edit moves the widget's save point, so the text
    // itself decides, not the widget's flag.
    void showModified();

    // ---- the bar
    // The encoding the next save converts to.
    TextEncoding saveEncoding() const { return saveEncoding_; }
    void selectSaveEncoding(TextEncoding encoding);
    // Whether the next save writes the encoding's mark. An opened file keeps
    // what it had; "[保存无BOM的文件]" decides for new documents and for an
    // encoding the user picks.
    bool byteOrderMark() const { return mark_; }
    // "&W 使用 BOM 文件头标记": flips the mark of this document.
    void toggleByteOrderMark();
    // The line breaks as the file has them: the kind of its first one
    // (what Enter inserts), and whether other kinds follow ("混合").
    LineBreakKind lineBreakKind() const { return editor_.lineBreakKind(); }
    bool lineBreaksMixed() const { return lineBreaksMixed_; }
    // The bar's line-break list: every line end becomes `kind`.
    void convertLineBreaks(LineBreakKind kind);

    // ---- what the file's bytes were like
    const DocumentWarning& warning() const { return warning_; }
    // The warning bar's text (Ansi); empty when there is nothing to say.
    std::string warningText() const;
    // A file that looks binary opens read-only until the user asks to edit it.
    bool readOnly() const { return readOnly_; }
    void allowEditing();
    // True while open() runs: saves are refused, so a timer or the exchange
    // firing inside the large-file question cannot write the old text over
    // the file being opened.
    bool opening() const { return opening_; }

    // ---- operations
    // overridePlusOne: a TextEncoding number plus 1, 0 to go by the mark.
    bool open(const std::filesystem::path& file, int overridePlusOne, OpenOrigin origin);
    bool save();
    bool saveAs();
    // Converts and writes the text; asks first when the conversion would
    // replace anything (bad bytes of the file or characters the target lacks).
    SaveOutcome writeText(std::string_view text, const std::filesystem::path& target, TextEncoding source);
    // False when the user chose to save first or cancelled.
    bool newDocument();

    // Dropped files (one path per entry). True when one was opened.
    bool dropFiles(const std::vector<std::filesystem::path>& files);
    const DropHint& dropHint() const { return dropHint_; }
    // The hint's link: undoes the insertion and drops again in the other form.
    void redoDropInOtherForm();

    // "重命名" and "压缩成 ZIP" of the path box.
    bool rename();
    bool compressToZip();
    bool pathActionsEnabled() const { return !path_.empty() && archiveEntryId_ < 0; }
    // "&Q 重新指定当前文档编码" without a file: the message; with one, true (the window opens).
    bool canReopenWithEncoding();

    // The reading position of the open file now, and its push into Habit.ini.
    ReadingPosition currentReadingPosition() const;
    bool pushReadingPosition(const IniFile& habits) const;
    bool restoreReadingPosition(const IniFile& habits);

    // Messages and captions (Ansi), for tests and the views.
    static std::string fileNameOf(const std::filesystem::path& file);  // with extension
    static std::string baseNameOf(const std::filesystem::path& file);  // without
    static std::filesystem::path pathFromAnsi(std::string_view ansi);
    static std::string ansiFromPath(const std::filesystem::path& path);

    static bool isCompressedDocument(const std::filesystem::path& file);

    // The private folder that holds the unpacked archives: in the session's
    // runtime folder ($XDG_RUNTIME_DIR, the user's own) when there is one,
    // else a folder this run makes with mkdtemp in the temp folder, where a
    // fixed name could be taken first by another user. Empty when neither
    // can be had.
    static std::filesystem::path workFolderBase();
    // Removes the work folders of earlier runs that no running copy holds;
    // the count removed. Run at start: the runtime folder's base, and the
    // bases that earlier runs made in the temp folder.
    static int removeStaleWorkFolders();
    static int removeStaleWorkFolders(const std::filesystem::path& base);
    // The largest plain file the window opens: the bytes read, their UTF-8
    // form and the editor's copy sit in memory at once.
    static std::uint64_t largestOpenableFile();

private:
    bool confirmReplacingUnsavedText(OpenOrigin origin);
    // False when the file changed on disk and the user reloaded it or cancelled.
    bool confirmWritingChangedFile(const std::filesystem::path& target);
    struct LoadedFile {
        std::string bytes;
        bool fromArchive = false;
        std::filesystem::path extractedFile;
        std::string entryName;  // of extractedFile in the archive
        std::string error;      // Ansi, for the message when reading failed
    };
    bool readDocumentBytes(const std::filesystem::path& file, LoadedFile& loaded);
    void reportOpenFailure(const std::filesystem::path& file, std::string_view reason, OpenOrigin origin);
    // Asks before a save that would replace characters; false to stop.
    bool confirmLossySave(std::size_t badBytes, std::size_t lost, TextEncoding& target, bool& retry);
    void setSaved(bool saved);
    void setIcon(DocumentIcon icon, const char* tooltipUtf8);
    // The text as opened or saved, for the save mark; also the widget's save point.
    void recordCleanText();
    bool matchesCleanText() const;
    void changed();
    std::filesystem::path newWorkFolder();
    bool insertDroppedNames(bool fullPaths);
    bool isDirectOpenType(const std::filesystem::path& file) const;
    void letEventsRun(int ms);
    const HabitStore& habits() const;
    // What a new document, or a file without any line break, gets.
    LineBreakKind newDocumentLineBreak() const;

    EditorAccess& editor_;
    SettingsStore& settings_;
    UserPrompt& prompt_;
    FileDialogPort& dialogs_;
    DocumentHooks hooks_;
    LargeFileHandler* largeFiles_ = nullptr;
    const HabitStore* habits_ = nullptr;
    bool commandErrorReports_ = true;

    std::string name_;
    std::string titleName_;
    std::filesystem::path path_;
    // The file as this document last read or wrote it.
    std::optional<DiskStamp> diskStamp_;
    bool askingAboutDisk_ = false;
    TextEncoding encoding_ = TextEncoding::Ansi;
    TextEncoding saveEncoding_ = TextEncoding::Ansi;
    bool mark_ = true;
    bool fileMark_ = false;  // what the file on disk has
    bool lineBreaksMixed_ = false;
    DocumentWarning warning_;
    bool readOnly_ = false;
    bool opening_ = false;
    bool saved_ = true;
    bool textChanged_ = false;
    bool fromArchive_ = false;
    std::filesystem::path extractedFile_;
    std::string archiveEntry_;  // the edited entry's name in the archive (UTF-8)
    int archiveEntryId_ = -1;
    int newDocumentNumber_ = 0;
    DocumentIcon icon_ = DocumentIcon::None;
    std::string iconTooltip_;
    // What the mark showed before the text changed, shown again when an undo
    // brings the text back.
    DocumentIcon iconBeforeChange_ = DocumentIcon::None;
    std::string tooltipBeforeChange_;
    size_t cleanLength_ = 0;
    uint64_t cleanHash_ = 0;
    // The answer for the text as it was at a change count of the widget.
    struct CleanCheck {
        uint64_t changes = 0;
        bool matches = false;
    };
    mutable std::optional<CleanCheck> lastCleanCheck_;

    std::vector<std::filesystem::path> lastDrop_;
    bool lastDropFullPaths_ = true;
    DropHint dropHint_;
};

}  // namespace qm
