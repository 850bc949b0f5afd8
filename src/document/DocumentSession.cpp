#include "document/DocumentSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "base/AnsiText.h"
#include "base/FileDialogPort.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "base/ZipArchive.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

const std::string& A(const char* utf8) { return ansiLiteral(utf8); }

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

std::string DocumentSession::ansiFromPath(const fs::path& path) { return utf8ToAnsi(path.string()); }

fs::path DocumentSession::pathFromAnsi(std::string_view ansi) { return fs::path(ansiToUtf8(ansi)); }

std::string DocumentSession::fileNameOf(const fs::path& file) { return ansiFromPath(file.filename()); }

std::string DocumentSession::baseNameOf(const fs::path& file) { return ansiFromPath(file.stem()); }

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

void DocumentSession::markUnsaved() { setSaved(false); }

void DocumentSession::setIcon(DocumentIcon icon, const char* tooltipUtf8) {
    icon_ = icon;
    iconTooltip_ = A(tooltipUtf8);
    changed();
}

void DocumentSession::showModified() {
    saved_ = false;
    setIcon(DocumentIcon::Modified, "内容已被修改且尚未保存");
}

void DocumentSession::selectSaveEncoding(TextEncoding encoding) {
    saveEncoding_ = encoding;
    changed();
}

void DocumentSession::toggleByteOrderMark() {
    settings_.setFlag(SettingKey::SaveWithoutBom, !settings_.flag(SettingKey::SaveWithoutBom));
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

fs::path DocumentSession::newWorkFolder() {
    fs::path base = fs::temp_directory_path() / ("Quillmere_ZIP_TEMP_1020_" + std::to_string(::geteuid()));
    if (!ensurePrivateFolder(base)) return {};
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> draw(1000, 99999);
    fs::path folder = base / ("Q_Z_TEMP_" + std::to_string(draw(rng)));
    std::error_code ec;
    // Redrawn while taken; beyond the usual two redraws we keep drawing, since
    // unpacking into a folder in use would mix two documents.
    for (int again = 0; again < 100 && fs::exists(folder, ec); ++again)
        folder = base / ("Q_Z_TEMP_" + std::to_string(draw(rng)));
    return !fs::exists(folder, ec) && ensurePrivateFolder(folder) ? folder : fs::path{};
}

bool DocumentSession::readDocumentBytes(const fs::path& file, std::string& bytes) {
    if (!isCompressedDocument(file)) {
        fromArchive_ = false;
        extractedFile_.clear();
        return readFile(file, bytes);
    }
    if (hooks_.unpackingWindow) hooks_.unpackingWindow(true);
    fs::path folder = newWorkFolder();
    ZipResult unpacked = folder.empty() ? ZipResult{} : ZipArchive::extractAll(file, folder);
    if (hooks_.unpackingWindow) hooks_.unpackingWindow(false);
    fromArchive_ = true;
    extractedFile_.clear();
    if (!unpacked.ok || unpacked.files.empty()) {
        bytes.clear();
        return unpacked.ok;
    }
    extractedFile_ = unpacked.files.front();
    return readFile(extractedFile_, bytes);
}

// Both loads let go of each form of the text as soon as the next one is
// made, so a large file never has all of them in memory at once.
void DocumentSession::loadQuick(std::string& bytes) {
    int codePage = settings_.integer(SettingKey::AnsiCodePage);
    ConvertResult utf8 =
        TextCodec::convert(bytes, encoding_, TextEncoding::Utf8, codePage, codePage, settings_.codecPolicy());
    std::string().swap(bytes);
    editor_.replaceTextWithoutBookkeeping(TextCodec::stripBom(utf8.bytes), UndoMode::Reset);
}

void DocumentSession::loadNormal(std::string& bytes) {
    int codePage = settings_.integer(SettingKey::AnsiCodePage);
    const CodecPolicy policy = settings_.codecPolicy();
    std::string ansi;
    if (encoding_ == TextEncoding::Ansi) {
        ansi.swap(bytes);
    } else {
        ansi = TextCodec::convert(bytes, encoding_, TextEncoding::Ansi, codePage, codePage, policy).bytes;
        std::string().swap(bytes);
    }
    ConvertResult utf8 = TextCodec::convert(ansi, TextEncoding::Ansi, TextEncoding::Utf8, codePage, codePage, policy);
    std::string().swap(ansi);
    editor_.replaceTextWithoutBookkeeping(TextCodec::stripBom(utf8.bytes), UndoMode::Reset);
}

bool DocumentSession::open(const fs::path& file, int overridePlusOne, OpenOrigin origin) {
    if (origin == OpenOrigin::User && settings_.flag(SettingKey::PluginExchange) && hooks_.exchangeMarker)
        hooks_.exchangeMarker("open.end");
    if (!confirmReplacingUnsavedText(origin)) return false;

    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        if (origin == OpenOrigin::Command && !commandErrorReports_) return false;
        prompt_.confirm(A("文件：") + ansiFromPath(file) + A("\r\n不存在"), ConfirmLayout::Ok,
                        origin == OpenOrigin::User ? A("打开文本错误") : A("错误"));
        return false;
    }

    // Steps 4-5 must leave no trace when a large-file question is cancelled.
    const auto previous = std::make_tuple(name_, titleName_, path_, encoding_, saveEncoding_, fromArchive_,
                                          extractedFile_);
    std::string bytes;
    if (!readDocumentBytes(file, bytes)) {
        prompt_.confirm(A("文件：") + ansiFromPath(file) + A("\r\n不存在"), ConfirmLayout::Ok,
                        origin == OpenOrigin::User ? A("打开文本错误") : A("错误"));
        std::tie(name_, titleName_, path_, encoding_, saveEncoding_, fromArchive_, extractedFile_) = previous;
        return false;
    }

    encoding_ = overridePlusOne >= 1 && overridePlusOne <= 4 ? static_cast<TextEncoding>(overridePlusOne - 1)
                                                              : TextCodec::detect(bytes);
    name_ = baseNameOf(file);
    titleName_ = fileNameOf(file);
    path_ = file;
    saveEncoding_ = encoding_;
    if (hooks_.archiveEntryReset) hooks_.archiveEntryReset(name_);
    changed();

    const std::uint64_t threshold = static_cast<std::uint64_t>(std::max(0, settings_.integer(SettingKey::LargeFileThreshold)));
    const std::uint64_t size = bytes.size();
    LargeFileMethod method = settings_.flag(SettingKey::QuickOpen) ? LargeFileMethod::Quick : LargeFileMethod::Direct;
    if (largeFiles_ && size >= threshold * 1000) {
        method = largeFiles_->chooseMethod(size);
        if (method == LargeFileMethod::Cancelled) {
            std::tie(name_, titleName_, path_, encoding_, saveEncoding_, fromArchive_, extractedFile_) = previous;
            changed();
            return false;
        }
    } else if (origin == OpenOrigin::Command) {
        if (size >= threshold * 500) letEventsRun(450);
        else if (size >= threshold * 300) letEventsRun(250);
    }

    if (method == LargeFileMethod::Chunks) {
        largeFiles_->loadChunks(bytes, encoding_);
    } else {
        if (largeFiles_) largeFiles_->reset();
        if (method == LargeFileMethod::Quick) loadQuick(bytes);
        else loadNormal(bytes);
    }
    std::string().swap(bytes);

    archiveEntryId_ = -1;
    textChanged_ = true;
    // One bookkeeping step for the whole load (a snapshot or a save point).
    editor_.characterTyped();
    saved_ = true;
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

bool DocumentSession::writeText(std::string_view text, const fs::path& target, TextEncoding source) {
    std::string joined;
    if (largeFiles_ && largeFiles_->active()) {
        joined = largeFiles_->joinedAnsi();
        text = joined;
        source = TextEncoding::Ansi;
    }
    const int codePage = settings_.integer(SettingKey::AnsiCodePage);
    const TextEncoding targetEncoding = saveEncoding_;
    // The file is the target's mark and the body. Text already in the target
    // encoding is written as it is, without a converted copy of a large text.
    std::string_view mark = byteOrderMark(targetEncoding);  // none for Ansi
    std::string converted;
    std::string_view body;
    if (source == targetEncoding) {
        body = targetEncoding == TextEncoding::Ansi ? text : TextCodec::stripBom(text);
    } else {
        converted =
            TextCodec::convert(text, source, targetEncoding, codePage, codePage, settings_.codecPolicy()).bytes;
        body = converted;
        if (body.starts_with(mark)) body.remove_prefix(mark.size());
    }
    if (settings_.flag(SettingKey::SaveWithoutBom)) mark = {};
    // A conversion that produced nothing for a non-empty text would empty
    // the file on disk: refuse the write instead of losing the user's text.
    if (!text.empty() && body.empty()) return false;
    const auto produce = [&](const WritePiece& write) { return write(mark) && write(body); };

    const bool plain = !fromArchive_;
    if (plain && hooks_.saveIndicator) hooks_.saveIndicator();
    bool written = false;
    if (fromArchive_ && !extractedFile_.empty()) {
        written = writeFileAtomic(extractedFile_, produce).ok;
        if (hooks_.saveIndicator) hooks_.saveIndicator();
        if (written) {
            if (hooks_.unpackingWindow) hooks_.unpackingWindow(true);
            written = ZipArchive::compressFolder(extractedFile_.parent_path(), target).ok;
            if (hooks_.unpackingWindow) hooks_.unpackingWindow(false);
        }
    } else {
        written = writeFileAtomic(target, produce).ok;
    }
    if (!written) return false;
    encoding_ = targetEncoding;
    if (hooks_.afterSave) hooks_.afterSave(target, fromArchive_);
    name_ = baseNameOf(target);
    path_ = target;
    changed();
    return true;
}

// The editor's bytes go to writeText without a copy: nothing touches the
// widget before they are converted or written.
bool DocumentSession::save() {
    if (path_.empty()) return saveAs();
    if (!writeText(editor_.wholeTextUtf8(), path_, TextEncoding::Utf8)) {
        prompt_.confirm(A("保存失败！无法写出文件"), ConfirmLayout::Ok, A("错误"));
        return false;
    }
    saved_ = true;
    if (!settings_.flag(SettingKey::RealTimeEdit)) setIcon(DocumentIcon::Saved, "文件已保存");
    else changed();
    if (hooks_.hideAuxiliaryPanels) hooks_.hideAuxiliaryPanels();
    return true;
}

bool DocumentSession::saveAs() {
    static const std::string filter =
        A("纯文本（*.TXT）|*.TXT|批处理（*.BAT）|*.BAT|XCE中文命令行脚本（*.XCE）|*.XCE|Tovra配方（*.Tovra）|*.Tovra|"
          "所有文件（*.*）|*.*");
    std::string proposed = name_.empty() ? A("新建文件.txt") : name_;
    std::optional<fs::path> chosen = dialogs_.saveFile(A("另存为"), filter, proposed);
    if (!chosen) return false;
    if (!writeText(editor_.wholeTextUtf8(), *chosen, TextEncoding::Utf8)) {
        prompt_.confirm(A("请重试！或换用另外的文件名和保存路径."), ConfirmLayout::Ok, A("保存失败了！"));
        return false;
    }
    titleName_ = fileNameOf(*chosen);
    saved_ = true;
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
    editor_.applyStyle(settings_);
    editor_.replaceTextWithoutBookkeeping({}, UndoMode::Reset);
    ++newDocumentNumber_;
    name_ = A("新建文档") + std::to_string(newDocumentNumber_);
    titleName_ = name_;
    if (hooks_.archiveEntryReset) hooks_.archiveEntryReset({});
    archiveEntryId_ = -1;
    path_.clear();
    fromArchive_ = false;
    extractedFile_.clear();
    saved_ = true;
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
        text += fullPaths ? ansiFromPath(lastDrop_[i]) : fileNameOf(lastDrop_[i]);
    }
    editor_.replaceSelection(text);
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
    std::optional<std::string> answer =
        prompt_.input(A("重命名当前编辑的文件，"), A("重命名"), fileNameOf(path_));
    if (!answer || answer->empty()) return false;
    const fs::path folder = path_.parent_path();
    const fs::path wanted = pathFromAnsi(*answer);
    const fs::path target = folder / wanted;
    std::error_code ec;
    // The new name stays in the file's folder: a name with a folder part is refused.
    bool plainName = wanted.has_filename() && wanted == wanted.filename() && wanted != "." && wanted != "..";
    if (plainName && !fs::exists(target, ec)) fs::rename(path_, target, ec);
    if (!plainName || fs::exists(path_, ec) || !fs::exists(target, ec)) {
        prompt_.confirm(A("无法把 ") + ansiFromPath(path_) + A("\r\n重命名为 ") + ansiFromPath(folder / "") + *answer,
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
