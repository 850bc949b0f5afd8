#include "document/DocumentSession.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <new>
#include <random>

#include "base/AnsiText.h"
#include "base/FileDialogPort.h"
#include "base/FileIO.h"
#include "base/LineBreaks.h"
#include "base/MemoryBudget.h"
#include "base/UserPrompt.h"
#include "base/ZipArchive.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/PathText.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string extensionOf(const fs::path& file) {
    std::string ext = file.extension().string();
    return ext.empty() ? ext : lowerAscii(ext.substr(1));
}

// A private folder in the system temp folder: created 0700, and refused when
// something else (another user's folder, a planted link) stands in its place.
bool ensurePrivateFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0077) == 0;
}

}  // namespace

DocumentSession::DocumentSession(EditorAccess& editor, SettingsStore& settings, UserPrompt& prompt,
                                 FileDialogPort& dialogs, DocumentHooks hooks)
    : editor_(editor), settings_(settings), prompt_(prompt), dialogs_(dialogs), hooks_(std::move(hooks)) {}

// ---------------------------------------------------------------- helpers

// Reversible: a path with characters GBK lacks must come back whole from
// the recent list, the favourites, the reading positions and the exchange.
std::string DocumentSession::ansiFromPath(const fs::path& path) {
    return pathToAnsiText(path);
}

fs::path DocumentSession::pathFromAnsi(std::string_view ansi) {
    return pathFromAnsiText(ansi);
}

std::string DocumentSession::fileNameOf(const fs::path& file) {
    return ansiFromPath(file.filename());
}

std::string DocumentSession::baseNameOf(const fs::path& file) {
    return ansiFromPath(file.stem());
}

bool DocumentSession::isCompressedDocument(const fs::path& file) {
    std::string ext = extensionOf(file);
    return ext == "zip" || ext == "qutxt";
}

void DocumentSession::changed() {
    if (hooks_.stateChanged) hooks_.stateChanged();
}

void DocumentSession::letEventsRun(int ms) {
    if (hooks_.letEventsRun) hooks_.letEventsRun(ms);
}

void DocumentSession::setSaved(bool saved) {
    if (saved_ == saved) return;
    saved_ = saved;
    changed();
}

void DocumentSession::markUnsaved() {
    setSaved(false);
}

void DocumentSession::linkArchiveEntry(int id, std::string_view name, std::string_view titleName) {
    archiveEntryId_ = id;
    name_ = std::string(name);
    titleName_ = std::string(titleName);
    changed();
}

void DocumentSession::showArchiveTitle(std::string_view titleName) {
    titleName_ = std::string(titleName);
    changed();
}

void DocumentSession::setIcon(DocumentIcon icon, const char* tooltipUtf8) {
    icon_ = icon;
    iconTooltip_ = A(tooltipUtf8);
    changed();
}

namespace {

constexpr uint64_t kHashStart = 1469598103934665603ull;

// FNV-1a, which can be fed in parts: the hash of the second part started
// from the hash of the first is the hash of both together.
uint64_t textHash(std::string_view text, uint64_t hash = kHashStart) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Read where the widget keeps it: asking for the text in one piece would
// move the buffer's gap, a copy of everything behind the last edit.
uint64_t wholeTextHash(const EditorAccess& editor) {
    const auto [before, after] = editor.wholeTextUtf8InTwoParts();
    return textHash(after, textHash(before));
}

}  // namespace

void DocumentSession::recordCleanText() {
    cleanLength_ = static_cast<size_t>(editor_.textLength());
    cleanHash_ = wholeTextHash(editor_);
    lastCleanCheck_.reset();
    if (icon_ == DocumentIcon::Modified) {
        icon_ = iconBeforeChange_;
        iconTooltip_ = tooltipBeforeChange_;
    }
    // Setting the save point always notifies, and a real-time save answers
    // that notification: only a widget away from its save point gets a new one.
    if (editor_.isModified()) editor_.setSavePoint();
}

// Asked after every change of the text. The length costs nothing and almost
// every edit changes it; the bytes are hashed only when the length is the
// clean one (an undo back to the saved text, an overwrite), and once per
// change of the text.
bool DocumentSession::matchesCleanText() const {
    // The editor holds one chunk of a chunked file: its text says nothing
    // about the others, so only a save makes the document saved again.
    if (largeFiles_ && largeFiles_->active()) return false;
    if (static_cast<size_t>(editor_.textLength()) != cleanLength_) return false;
    const uint64_t changes = editor_.changeCount();
    if (!lastCleanCheck_ || lastCleanCheck_->changes != changes)
        lastCleanCheck_ = CleanCheck{changes, wholeTextHash(editor_) == cleanHash_};
    return lastCleanCheck_->matches;
}

void DocumentSession::markSaved() {
    recordCleanText();
    saved_ = false;  // so that setSaved reports the change
    setSaved(true);
}

void DocumentSession::showModified() {
    if (matchesCleanText()) {
        if (saved_ && icon_ != DocumentIcon::Modified) return;
        saved_ = true;
        if (icon_ == DocumentIcon::Modified) {
            icon_ = iconBeforeChange_;
            iconTooltip_ = tooltipBeforeChange_;
        }
        changed();
        return;
    }
    if (!saved_ && icon_ == DocumentIcon::Modified) return;
    if (icon_ != DocumentIcon::Modified) {
        iconBeforeChange_ = icon_;
        tooltipBeforeChange_ = iconTooltip_;
    }
    saved_ = false;
    setIcon(DocumentIcon::Modified, "内容已被修改且尚未保存");
}

void DocumentSession::selectSaveEncoding(TextEncoding encoding) {
    saveEncoding_ = encoding;
    // An encoding the user picks gets the mark the settings ask for; the
    // file's own encoding keeps the mark it came with.
    mark_ = encoding == encoding_ && !path_.empty() ? fileMark_ : !settings_.flag(SettingKey::SaveWithoutBom);
    changed();
}

void DocumentSession::convertLineBreaks(LineBreakKind kind) {
    editor_.convertLineBreaks(kind);
    lineBreaksMixed_ = false;
    changed();
}

void DocumentSession::toggleByteOrderMark() {
    mark_ = !mark_;
    changed();
}

// ---------------------------------------------------------------- open

bool DocumentSession::confirmReplacingUnsavedText(OpenOrigin origin) {
    if (!settings_.flag(SettingKey::SafetyCheck) || saved_ || editor_.textLength() == 0) return true;
    ConfirmResult answer =
        origin == OpenOrigin::User
            ? prompt_.confirm(A("打开新文档确认后会覆盖现在编辑的文档 ，还没保存的文档将丢失！"),
                              ConfirmLayout::OkCancel, A("打开新文档确认"))
            : prompt_.confirm(A("打开新文档确认后会覆盖现在编辑的文档 如还没保存的话现在的文档将丢失！"),
                              ConfirmLayout::OkCancel, A("打开新文档"));
    return answer != ConfirmResult::Cancel;
}

namespace {

// What the bases that runs make in the shared temp folder start with.
std::string temporaryBasePrefix() {
    return "Quillmere_ZIP_TEMP_" + std::to_string(::geteuid()) + "_";
}

// The session's runtime folder, when it is there and only ours.
fs::path runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return {};
    struct stat st {};
    if (::lstat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0)
        return {};
    return runtime;
}

}  // namespace

fs::path DocumentSession::workFolderBase() {
    if (const fs::path runtime = runtimeFolder(); !runtime.empty()) return runtime / "Quillmere_ZIP_TEMP";
    // One base per run, made with a name nobody can guess or take first.
    static fs::path made;
    static std::string madeIn;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return {};
    if (!made.empty() && madeIn == temp.native() && ensurePrivateFolder(made)) return made;
    std::string pattern = (temp / (temporaryBasePrefix() + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    made = pattern;
    madeIn = temp.native();
    return made;
}

namespace {

fs::path lockFileOf(const fs::path& folder) {
    return fs::path(folder.string() + ".lock");
}

// A work folder is in use while its lock file is locked; the lock goes with
// the process that holds it, however that process ends.
bool holdWorkFolder(const fs::path& folder) {
    const int fd = ::open(lockFileOf(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Kept open, and so locked, until the process ends.
    static std::vector<int> held;
    held.push_back(fd);
    return true;
}

}  // namespace

int DocumentSession::removeStaleWorkFolders(const fs::path& base) {
    int removed = 0;
    std::error_code ec;
    struct stat st {};
    // Only our own private folder is cleaned; anything planted there is left.
    if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return 0;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(base, ec))
        if (entry.path().filename().string().starts_with("Q_Z_TEMP_") && entry.is_directory(ec) &&
            !entry.is_symlink(ec))
            folders.push_back(entry.path());
    for (const fs::path& folder : folders) {
        const int fd = ::open(lockFileOf(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) continue;
        // Free to lock exclusively: no running copy holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fs::remove_all(folder, ec);
            if (!ec) ++removed;
            fs::remove(lockFileOf(folder), ec);
        }
        ::close(fd);
    }
    return removed;
}

int DocumentSession::removeStaleWorkFolders() {
    if (const fs::path runtime = runtimeFolder(); !runtime.empty())
        return removeStaleWorkFolders(runtime / "Quillmere_ZIP_TEMP");
    // Bases that earlier runs made: their work folders that nobody holds go,
    // and then the base itself once it is empty.
    int removed = 0;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return 0;
    const std::string prefix = temporaryBasePrefix();
    std::vector<fs::path> bases;
    for (const auto& entry : fs::directory_iterator(temp, ec))
        if (entry.path().filename().string().starts_with(prefix)) bases.push_back(entry.path());
    for (const fs::path& base : bases) {
        struct stat st {};
        if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        removed += removeStaleWorkFolders(base);
        // A base made this last minute may be a running copy's that is
        // about to put its first work folder in.
        if (st.st_mtime < std::time(nullptr) - 60) ::rmdir(base.c_str());
    }
    return removed;
}

fs::path DocumentSession::newWorkFolder() {
    fs::path base = workFolderBase();
    if (base.empty() || !ensurePrivateFolder(base)) return {};
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> draw(1000, 99999);
    fs::path folder = base / ("Q_Z_TEMP_" + std::to_string(draw(rng)));
    std::error_code ec;
    // Redrawn while taken; beyond the usual two redraws we keep drawing, since
    // unpacking into a folder in use would mix two documents.
    for (int again = 0; again < 100 && fs::exists(folder, ec); ++again)
        folder = base / ("Q_Z_TEMP_" + std::to_string(draw(rng)));
    if (fs::exists(folder, ec) || !holdWorkFolder(folder)) return {};
    return ensurePrivateFolder(folder) ? folder : fs::path{};
}

std::uint64_t DocumentSession::largestOpenableFile() {
    return largestWholeFile(4);
}

bool DocumentSession::readDocumentBytes(const fs::path& file, LoadedFile& loaded) {
    if (!isCompressedDocument(file)) {
        std::error_code ec;
        const std::uint64_t size = fs::file_size(file, ec);
        if (!ec && size > largestOpenableFile()) {
            loaded.error = utf8ToAnsi("文件太大（" + sizeText(size) + "），超过了本机内存能打开的上限 " +
                                      sizeText(largestOpenableFile()) + "，没有打开");
            return false;
        }
        if (readFile(file, loaded.bytes)) return true;
        loaded.error = A("无法读取");
        return false;
    }
    loaded.fromArchive = true;
    fs::path folder = newWorkFolder();
    ZipResult unpacked;
    if (!folder.empty()) {
        const auto work = [&](const ZipProgress& progress) {
            unpacked = ZipArchive::extractAll(file, folder, {}, progress);
        };
        if (hooks_.unpackInBackground)
            hooks_.unpackInBackground(work);
        else
            work({});
    }
    if (!unpacked.ok) {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
        if (unpacked.cancelled) return false;  // the user's own choice: nothing to report
        const ZipLimits limits;
        loaded.error =
            unpacked.limitExceeded ? A("压缩包中的文件解压后过大（超过 1 GiB 或压缩比超过 1:200），已拒绝打开")
            : unpacked.tooManyEntries
                ? utf8ToAnsi("压缩包中的条目过多（超过 " + std::to_string(limits.maxEntries) + " 个），已拒绝打开")
            : unpacked.nameTooLong ? A("压缩包中有文件名过长的条目（超过文件系统允许的长度），已拒绝打开")
                                   : A("无法解压");
        return false;
    }
    if (unpacked.files.empty()) return true;
    loaded.extractedFile = unpacked.files.front();
    loaded.entryName = unpacked.names.front();
    if (readFile(loaded.extractedFile, loaded.bytes)) return true;
    loaded.error = A("无法读取");
    return false;
}

void DocumentSession::reportOpenFailure(const fs::path& file, std::string_view reason, OpenOrigin origin) {
    if (origin == OpenOrigin::Command && !commandErrorReports_) return;
    prompt_.confirm(A("文件：") + ansiFromPath(file) + "\r\n" + std::string(reason), ConfirmLayout::Ok,
                    origin == OpenOrigin::User ? A("打开文本错误") : A("错误"));
}

namespace {

// What stands at a path that is not a regular file, for the message.
std::string kindOfNonRegular(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return A("不存在");
    if (S_ISDIR(st.st_mode)) return A("是一个文件夹，不是文件");
    if (S_ISFIFO(st.st_mode)) return A("是一个命名管道（FIFO），不是普通文件，不能打开");
    if (S_ISCHR(st.st_mode)) return A("是一个字符设备，不是普通文件，不能打开");
    if (S_ISBLK(st.st_mode)) return A("是一个块设备，不是普通文件，不能打开");
    if (S_ISSOCK(st.st_mode)) return A("是一个套接字，不是普通文件，不能打开");
    return {};
}

// Sets a flag for the length of a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// A file the user made read-only is never replaced, even where the folder
// would let a rename through (and for root, whom access() never refuses).
bool isWriteProtected(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0;
}

LineBreakKind kindOf(std::string_view lineBreak) {
    if (lineBreak == linebreaks::kLf) return LineBreakKind::Unix;
    if (lineBreak == linebreaks::kCr) return LineBreakKind::Mac;
    return LineBreakKind::Windows;
}

std::string encodingName(TextEncoding encoding, int codePage) {
    return encoding == TextEncoding::Ansi ? "ANSI (" + TextCodec::charsetOf(encoding, codePage) + ")"
                                          : std::string(encodingLabel(encoding));
}

}  // namespace

const HabitStore& DocumentSession::habits() const {
    return habits_ ? *habits_ : HabitStore::global();
}

LineBreakKind DocumentSession::newDocumentLineBreak() const {
    return unixNewDocuments(habits()) ? LineBreakKind::Unix : LineBreakKind::Windows;
}

// Nothing about the current document changes until the new text is in the
// editor: a cancelled question, a failed read or a save fired by a timer
// while a question is open all meet the old document whole.
bool DocumentSession::open(const fs::path& file, int overridePlusOne, OpenOrigin origin) {
    if (opening_) return false;
    if (origin == OpenOrigin::User && settings_.flag(SettingKey::PluginExchange) && hooks_.exchangeMarker)
        hooks_.exchangeMarker("open.end");
    if (!confirmReplacingUnsavedText(origin)) return false;

    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        // A FIFO or device is never read: it could block or never end.
        reportOpenFailure(file, kindOfNonRegular(file), origin);
        return false;
    }

    FlagScope opening(opening_);
    // Taken before the bytes are read: a change while they are read is
    // seen by the next save as well.
    const std::optional<DiskStamp> stamp = diskStamp(file);
    LoadedFile loaded;
    bool read = false;
    try {
        read = readDocumentBytes(file, loaded);
    } catch (const std::bad_alloc&) {
        // A file under the limit that still did not fit (memory in use elsewhere).
        std::string().swap(loaded.bytes);
        loaded.error = A("内存不足，无法读入此文件，没有打开");
    }
    if (!read) {
        if (!loaded.error.empty()) reportOpenFailure(file, loaded.error, origin);
        if (!loaded.extractedFile.empty()) fs::remove_all(loaded.extractedFile.parent_path(), ec);
        return false;
    }
    std::string& bytes = loaded.bytes;
    const TextEncoding encoding = overridePlusOne >= 1 && overridePlusOne <= 4
                                      ? static_cast<TextEncoding>(overridePlusOne - 1)
                                      : TextCodec::detect(bytes, detectRule(habits()));
    const bool mark = startsWithMark(bytes, encoding);
    const bool binary = looksBinary(bytes, encoding);

    const std::uint64_t threshold =
        static_cast<std::uint64_t>(std::max(0, settings_.integer(SettingKey::LargeFileThreshold)));
    const std::uint64_t size = bytes.size();
    LargeFileMethod method = settings_.flag(SettingKey::QuickOpen) ? LargeFileMethod::Quick : LargeFileMethod::Direct;
    if (largeFiles_ && size >= threshold * 1000) {
        method = largeFiles_->chooseMethod(size);
        if (method == LargeFileMethod::Cancelled) {
            if (!loaded.extractedFile.empty()) fs::remove_all(loaded.extractedFile.parent_path(), ec);
            return false;
        }
    } else if (origin == OpenOrigin::Command) {
        if (size >= threshold * 500)
            letEventsRun(450);
        else if (size >= threshold * 300)
            letEventsRun(250);
    }

    const int codePage = settings_.integer(SettingKey::AnsiCodePage);
    std::size_t badBytes = 0;
    linebreaks::Survey lineBreaks;
    editor_.setReadOnly(false);
    if (method == LargeFileMethod::Chunks) {
        // The chunks read the file piece by piece; the whole copy goes first.
        std::string().swap(bytes);
        largeFiles_->loadChunks(loaded.extractedFile.empty() ? file : loaded.extractedFile, encoding);
        badBytes = largeFiles_->badBytes();
        lineBreaks = largeFiles_->lineBreaks();
    } else {
        if (largeFiles_) largeFiles_->reset();
        // Straight to the editor's UTF-8: a detour through the program's
        // ANSI would drop every character GBK lacks.
        const std::string_view body =
            mark ? std::string_view(bytes).substr(qm::byteOrderMark(encoding).size()) : std::string_view(bytes);
        DecodedText decoded;
        try {
            decoded = TextCodec::decode(body, encoding, codePage, TextCodec::LeadingMark::Keep);
        } catch (const std::bad_alloc&) {
            // The old document stays: nothing of it has changed yet.
            std::string().swap(bytes);
            editor_.setReadOnly(readOnly_);
            if (!loaded.extractedFile.empty()) fs::remove_all(loaded.extractedFile.parent_path(), ec);
            reportOpenFailure(file, A("内存不足，无法读入此文件，没有打开"), origin);
            return false;
        }
        std::string().swap(bytes);
        badBytes = decoded.ok ? decoded.report.badBytes : body.size();
        lineBreaks.add(decoded.utf8);
        // A new plain document (no style bytes) sized for the text.
        editor_.beginNewText(decoded.utf8.size());
        editor_.appendNewText(decoded.utf8);
        std::string().swap(decoded.utf8);
        editor_.endNewText();
    }

    // The text is in: from here on the document is the new file.
    encoding_ = encoding;
    saveEncoding_ = encoding;
    mark_ = encoding != TextEncoding::Ansi && mark;
    fileMark_ = mark_;
    warning_ = DocumentWarning{.looksBinary = binary, .badBytes = badBytes, .encoding = encoding};
    readOnly_ = binary;
    editor_.setReadOnly(binary);
    // Enter continues the file's own line breaks (the first kind of a mix).
    editor_.useLineBreakKind(lineBreaks.any() ? kindOf(lineBreaks.first()) : newDocumentLineBreak());
    lineBreaksMixed_ = lineBreaks.mixed();
    name_ = baseNameOf(file);
    titleName_ = fileNameOf(file);
    path_ = file;
    diskStamp_ = stamp;
    fromArchive_ = loaded.fromArchive;
    extractedFile_ = loaded.extractedFile;
    archiveEntry_ = loaded.entryName;
    if (hooks_.archiveEntryReset) hooks_.archiveEntryReset(name_);

    archiveEntryId_ = -1;
    textChanged_ = true;
    // One bookkeeping step for the whole load (a snapshot or a save point).
    editor_.characterTyped();
    saved_ = true;
    recordCleanText();
    changed();

    if (hooks_.chooseColouring) hooks_.chooseColouring(file);
    restoreReadingPosition(HabitStore::global().file());

    if (origin == OpenOrigin::User) {
        setIcon(DocumentIcon::Opened, "打开的文件");
        if (hooks_.openedByUser) hooks_.openedByUser(file);
    } else if (hooks_.openedByCommand) {
        hooks_.openedByCommand();
    }
    return true;
}

std::string DocumentSession::warningText() const {
    if (readOnly_) return A("此文件的前 8 KiB 中有 NUL 字节，看起来是二进制文件。为免损坏，已以只读方式打开。");
    if (warning_.badBytes > 0)
        return A("此文件中有 ") + std::to_string(warning_.badBytes) + A(" 个字节不是有效的 ") +
               encodingName(warning_.encoding, settings_.integer(SettingKey::AnsiCodePage)) +
               A(" 编码，已显示为替换字符。保存前会先询问。");
    return {};
}

void DocumentSession::allowEditing() {
    readOnly_ = false;
    editor_.setReadOnly(false);
    changed();
}

// ---------------------------------------------------------------- reading positions

ReadingPosition DocumentSession::currentReadingPosition() const {
    return ReadingPosition{editor_.lineFromPos(editor_.caretPos()), editor_.selectionStartPos(),
                           editor_.selectionEndPos(), editor_.firstVisibleLine()};
}

bool DocumentSession::pushReadingPosition(const IniFile& habits) const {
    if (path_.empty()) return false;
    std::error_code ec;
    auto size = fs::file_size(path_, ec);
    if (ec) return false;
    return ReadingPositions::push(habits, name_, size, currentReadingPosition());
}

bool DocumentSession::restoreReadingPosition(const IniFile& habits) {
    std::error_code ec;
    auto size = fs::file_size(path_, ec);
    if (ec) return false;
    std::optional<ReadingPosition> found = ReadingPositions::find(habits, name_, size);
    if (!found) return false;
    letEventsRun(100);
    editor_.focus();
    editor_.goToLine(found->caretLine);
    editor_.selectRange(found->selectionStart, found->selectionEnd);
    return true;
}

// ---------------------------------------------------------------- save

bool DocumentSession::confirmLossySave(std::size_t badBytes, std::size_t lost, TextEncoding& target, bool& retry) {
    retry = false;
    const int codePage = settings_.integer(SettingKey::AnsiCodePage);
    std::string message;
    if (badBytes > 0)
        message += A("此文件打开时有 ") + std::to_string(badBytes) + A(" 个字节不是有效的 ") +
                   encodingName(warning_.encoding, codePage) + A(" 编码，保存会把它们换成替换字符。\r\n");
    if (lost > 0)
        message += A("有 ") + std::to_string(lost) + A(" 个字符无法用 ") + encodingName(target, codePage) +
                   A(" 保存，会被替换为“?”。\r\n");
    message += A("\r\n是：仍然保存（替换这些字符）\r\n否：选择其他编码\r\n取消：不保存");
    const ConfirmResult answer = prompt_.confirm(message, ConfirmLayout::YesNoCancel, A("保存会改变文本"));
    if (answer == ConfirmResult::Yes) return true;
    if (answer == ConfirmResult::No && hooks_.chooseEncoding) {
        if (std::optional<TextEncoding> other = hooks_.chooseEncoding()) {
            target = *other;
            retry = true;
        }
    }
    return false;
}

SaveOutcome DocumentSession::writeText(std::string_view text, const fs::path& target, TextEncoding source) {
    // A read-only document was not edited: there is nothing to save, and a
    // binary file written back through the text conversion would be ruined.
    if (opening_ || readOnly_) return SaveOutcome::Declined;
    if (!confirmWritingChangedFile(target)) return SaveOutcome::Declined;
    std::string joined;
    if (largeFiles_ && largeFiles_->active()) {
        joined = largeFiles_->joinedUtf8();
        text = joined;
        source = TextEncoding::Utf8;
    }
    const int codePage = settings_.integer(SettingKey::AnsiCodePage);
    std::string utf8Copy;
    if (source != TextEncoding::Utf8) {
        utf8Copy = TextCodec::decode(text, source, codePage, TextCodec::LeadingMark::Keep).utf8;
        text = utf8Copy;
        source = TextEncoding::Utf8;
    }

    // A file that had bad bytes is saved only when the user agreed to the
    // replacements; the same for characters the target cannot hold.
    TextEncoding targetEncoding = saveEncoding_;
    bool badBytesAcknowledged = warning_.badBytes == 0;
    EncodedText encoded;
    for (;;) {
        encoded = TextCodec::encodeReplacing(text, targetEncoding, codePage);
        if (!encoded.ok) return SaveOutcome::Failed;
        if (badBytesAcknowledged && encoded.lostCharacters == 0) break;
        bool retry = false;
        if (confirmLossySave(badBytesAcknowledged ? 0 : warning_.badBytes, encoded.lostCharacters, targetEncoding,
                             retry))
            break;
        if (!retry) return SaveOutcome::Declined;
        badBytesAcknowledged = true;
    }
    if (targetEncoding != saveEncoding_) selectSaveEncoding(targetEncoding);
    const std::string_view mark = mark_ ? qm::byteOrderMark(targetEncoding) : std::string_view{};
    const std::string_view body = encoded.bytes;
    const auto produce = [&](const WritePiece& write) { return write(mark) && write(body); };

    if (isWriteProtected(target)) return SaveOutcome::Failed;
    const bool plain = !fromArchive_;
    if (plain && hooks_.saveIndicator) hooks_.saveIndicator();
    bool written = false;
    if (fromArchive_) {
        // An archive that held no file (only folders) gets the text as a new
        // entry; written as plain text it would replace the whole archive.
        if (archiveEntry_.empty()) archiveEntry_ = pathFromAnsi(name_).string() + ".txt";
        written = extractedFile_.empty() || writeFileAtomic(extractedFile_, produce).ok;
        if (hooks_.saveIndicator) hooks_.saveIndicator();
        if (written) {
            if (hooks_.unpackingWindow) hooks_.unpackingWindow(true);
            // Only the edited entry is rewritten; every other entry keeps its
            // place, path and bytes.
            std::string content;
            content.reserve(mark.size() + body.size());
            content.append(mark).append(body);
            written = ZipArchive::replaceEntry(path_, target, archiveEntry_, content).ok;
            if (hooks_.unpackingWindow) hooks_.unpackingWindow(false);
        }
    } else {
        const WriteResult result = writeFileAtomic(target, produce);
        written = result.ok;
        if (written) diskStamp_ = result.stamp;
    }
    if (!written) return SaveOutcome::Failed;
    if (fromArchive_) diskStamp_ = diskStamp(target);
    encoding_ = targetEncoding;
    saveEncoding_ = targetEncoding;
    fileMark_ = mark_;
    warning_.badBytes = 0;
    if (hooks_.afterSave) hooks_.afterSave(target, fromArchive_);
    name_ = baseNameOf(target);
    path_ = target;
    changed();
    return SaveOutcome::Written;
}

// Another window or program may have written the file since this document
// read or wrote it; saving would silently throw that away. Only the file
// the document came from is checked, and a file that is gone is simply
// written again.
bool DocumentSession::confirmWritingChangedFile(const fs::path& target) {
    if (!diskStamp_ || path_.empty() || target != path_) return true;
    const std::optional<DiskStamp> now = diskStamp(target);
    // A folder or a pipe in its place is the write's own failure to report.
    if (!now || *now == *diskStamp_ || fileKind(target) != FileKind::Regular) return true;
    // A timed or real-time save while the question is open asks nothing
    // more and writes nothing: the answer decides.
    if (askingAboutDisk_) return false;
    ConfirmResult answer = ConfirmResult::Cancel;
    {
        FlagScope asking(askingAboutDisk_);
        answer = prompt_.confirm(A("文件在打开或上次保存之后已在磁盘上被修改（可能是另一个窗口或其他程序）：\r\n") +
                                     ansiFromPath(target) +
                                     A("\r\n\r\n是：仍然保存，覆盖磁盘上的文件\r\n否：放弃这里的修改，重新载入磁盘上的"
                                       "文件\r\n取消：这次不保存"),
                                 ConfirmLayout::YesNoCancel, A("文件已被修改"));
    }
    if (answer == ConfirmResult::Yes) return true;
    if (answer == ConfirmResult::No) {
        // The user gave up this text: reopened without the unsaved-text question.
        const bool wasSaved = saved_;
        saved_ = true;
        if (!open(path_, static_cast<int>(encoding_) + 1, OpenOrigin::User)) setSaved(wasSaved);
    }
    return false;
}

// The editor's bytes go to writeText without a copy: nothing touches the
// widget before they are converted or written.
bool DocumentSession::save() {
    if (opening_) return false;
    if (path_.empty()) return saveAs();
    const SaveOutcome outcome = writeText(editor_.wholeTextUtf8(), path_, TextEncoding::Utf8);
    if (outcome == SaveOutcome::Declined) return false;
    if (outcome == SaveOutcome::Failed) {
        prompt_.confirm(A("保存失败！无法写出文件"), ConfirmLayout::Ok, A("错误"));
        return false;
    }
    saved_ = true;
    recordCleanText();
    if (!settings_.flag(SettingKey::RealTimeEdit))
        setIcon(DocumentIcon::Saved, "文件已保存");
    else
        changed();
    if (hooks_.hideAuxiliaryPanels) hooks_.hideAuxiliaryPanels();
    return true;
}

bool DocumentSession::saveAs() {
    if (opening_) return false;
    static const std::string filter =
        A("纯文本（*.TXT）|*.TXT|批处理（*.BAT）|*.BAT|XCE中文命令行脚本（*.XCE）|*.XCE|Tovra配方（*.Tovra）|*.Tovra|"
          "所有文件（*.*）|*.*");
    const std::string proposed = name_.empty() ? std::string("新建文件.txt") : pathFromAnsi(name_).string();
    std::optional<fs::path> chosen = dialogs_.saveFile(A("另存为"), filter, proposed);
    if (!chosen) return false;
    const SaveOutcome outcome = writeText(editor_.wholeTextUtf8(), *chosen, TextEncoding::Utf8);
    if (outcome == SaveOutcome::Declined) return false;
    if (outcome == SaveOutcome::Failed) {
        prompt_.confirm(A("请重试！或换用另外的文件名和保存路径."), ConfirmLayout::Ok, A("保存失败了！"));
        return false;
    }
    titleName_ = fileNameOf(*chosen);
    saved_ = true;
    recordCleanText();
    setIcon(DocumentIcon::Saved, "文件已保存");
    return true;
}

// ---------------------------------------------------------------- new document

bool DocumentSession::newDocument() {
    if (!saved_) {
        ConfirmResult answer =
            prompt_.confirm(A("你的正编辑的文档还没保存 ,是否保存？"), ConfirmLayout::YesNoCancel, A("新建确认"));
        if (answer == ConfirmResult::Cancel) return false;
        if (answer == ConfirmResult::Yes) {
            if (!save() && !path_.empty()) saveAs();
            return false;
        }
    }
    if (largeFiles_) largeFiles_->reset();
    readOnly_ = false;
    editor_.setReadOnly(false);
    warning_ = {};
    // UTF-8 without a mark and LF, as other Linux programs read them, unless
    // the user chose ANSI with CR LF.
    if (unixNewDocuments(habits())) {
        encoding_ = saveEncoding_ = TextEncoding::Utf8;
        mark_ = false;
    } else {
        encoding_ = saveEncoding_ = TextEncoding::Ansi;
        mark_ = !settings_.flag(SettingKey::SaveWithoutBom);
    }
    fileMark_ = false;
    editor_.useLineBreakKind(newDocumentLineBreak());
    lineBreaksMixed_ = false;
    editor_.applyStyle(settings_);
    editor_.replaceTextWithoutBookkeeping({}, UndoMode::Reset);
    ++newDocumentNumber_;
    name_ = A("新建文档") + std::to_string(newDocumentNumber_);
    titleName_ = name_;
    if (hooks_.archiveEntryReset) hooks_.archiveEntryReset({});
    archiveEntryId_ = -1;
    path_.clear();
    diskStamp_.reset();
    fromArchive_ = false;
    extractedFile_.clear();
    archiveEntry_.clear();
    saved_ = true;
    recordCleanText();
    if (settings_.flag(SettingKey::PluginExchange) && hooks_.exchangeMarker) hooks_.exchangeMarker("new.end");
    setIcon(DocumentIcon::New, "新建的文件");
    return true;
}

// ---------------------------------------------------------------- drops

bool DocumentSession::isDirectOpenType(const fs::path& file) const {
    std::string ext = lowerAscii(ansiFromPath(file.extension()));
    if (ext.empty()) return false;
    ext.erase(0, 1);
    std::string list = "TXT.Tovra.ini.bat." + settings_.text(SettingKey::DirectOpenTypes);
    for (const std::string& entry : ansi::split(list, '.'))
        if (!entry.empty() && lowerAscii(entry) == ext) return true;
    return false;
}

bool DocumentSession::insertDroppedNames(bool fullPaths) {
    std::string text;
    for (size_t i = 0; i < lastDrop_.size(); ++i) {
        if (i) text += "\r\n";
        text += fullPaths ? lastDrop_[i].string() : lastDrop_[i].filename().string();
    }
    editor_.replaceSelectionUtf8(text);
    lastDropFullPaths_ = fullPaths;
    dropHint_.shown = true;
    dropHint_.label = fullPaths ? A("文件全路径") : A("文件名称");
    dropHint_.linkText = fullPaths ? A("重新选择为文件名称") : A("重新选择为文件全路径");
    return true;
}

bool DocumentSession::dropFiles(const std::vector<fs::path>& files) {
    dropHint_ = {};
    if (files.empty()) return false;
    if (files.size() == 1 && isDirectOpenType(files.front())) {
        return open(files.front(), 0, OpenOrigin::User);
    }
    lastDrop_ = files;
    insertDroppedNames(settings_.flag(SettingKey::DropFullPath));
    return false;
}

void DocumentSession::redoDropInOtherForm() {
    if (lastDrop_.empty()) return;
    editor_.undo();
    insertDroppedNames(!lastDropFullPaths_);
}

// ---------------------------------------------------------------- path box

bool DocumentSession::rename() {
    if (!pathActionsEnabled()) return false;
    // The name goes in and out as UTF-8, so a name with characters GBK lacks keeps them.
    std::optional<std::string> answer = prompt_.input("重命名当前编辑的文件，", "重命名", path_.filename().string());
    if (!answer || answer->empty()) return false;
    const fs::path folder = path_.parent_path();
    const fs::path wanted(*answer);
    const fs::path target = folder / wanted;
    std::error_code ec;
    // The new name stays in the file's folder: a name with a folder part is refused.
    bool plainName = wanted.has_filename() && wanted == wanted.filename() && wanted != "." && wanted != "..";
    if (plainName && !fs::exists(target, ec)) fs::rename(path_, target, ec);
    if (!plainName || fs::exists(path_, ec) || !fs::exists(target, ec)) {
        prompt_.confirm(A("无法把 ") + ansiFromPath(path_) + A("\r\n重命名为 ") + ansiFromPath(folder / wanted),
                        ConfirmLayout::Ok, A("重命名失败"));
        return false;
    }
    path_ = target;
    changed();
    return true;
}

bool DocumentSession::compressToZip() {
    if (!pathActionsEnabled()) return false;
    if (fromArchive_) {
        prompt_.confirm(A("你正在编辑的已经是ZIP文件了"), ConfirmLayout::Ok, A("压缩到ZIP"));
        return false;
    }
    if (!save()) return false;
    const fs::path original = path_;
    const fs::path zip = fs::path(original.string() + ".zip");
    if (hooks_.unpackingWindow) hooks_.unpackingWindow(true);
    ZipResult packed = ZipArchive::compressFiles({original}, zip);
    if (hooks_.unpackingWindow) hooks_.unpackingWindow(false);
    if (!packed.ok) {
        prompt_.confirm(A("压缩文件到：") + ansiFromPath(zip) + A("\r\n 时失败！"), ConfirmLayout::Ok,
                        A("压缩到ZIP..."));
        return false;
    }
    if (hooks_.moveToTrash) hooks_.moveToTrash(original);
    return open(zip, 0, OpenOrigin::User);
}

bool DocumentSession::canReopenWithEncoding() {
    if (!path_.empty()) return true;
    prompt_.confirm(A("你没有打开文件或者保存文件\r\n指定编码只有对已经打开的文件才有用"), ConfirmLayout::Ok,
                    A("无效"));
    return false;
}

}  // namespace qm
