/*
 * Supports saving a document as an archive entry and opening an entry back into a document.
 * ArchiveSavePanelModel holds the name, stars and tags typed in the save panel and fills them from
 * the linked entry. ArchiveSaver::save checks the name, the library folder and the entry's stamp,
 * then either adds an entry or updates the existing one and writes its body, and finally relinks
 * the document and merges the tags into the recent list in settings. ArchiveOpenRequest captures
 * an entry's body path and stamp, and takeOpenRequest consumes it once.
 */
#include "archive/ArchiveSave.h"

#include <algorithm>

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"

namespace qm {

namespace {

// Every message literal below is UTF-8 source text passed through ansiLiteral, and the reference
// it returns is used directly.
const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

// Splits a '|'-joined list and drops empty items, so |a||b gives a and b.
std::vector<std::string> nonEmptyItems(std::string_view joined) {
    std::vector<std::string> items;
    for (std::string& item : ansi::split(joined, '|'))
        if (!item.empty()) items.push_back(std::move(item));
    return items;
}

// Length cap of the recent-tag list built by mergeRecentTags.
constexpr int kRecentTags = 7;

}  // namespace

// ---------------------------------------------------------------- panel

const std::vector<std::string>& ArchiveSavePanelModel::starItems() {
    static const std::vector<std::string> items{"1", "2", "3", "4"};
    return items;
}

int ArchiveSavePanelModel::starsValue() const {
    return static_cast<int>(ansi::leadingNumber(stars));
}

std::vector<std::string> ArchiveSavePanelModel::openTagList(const SettingsStore& settings) {
    // Keeps the tags as they were when the list opened, and chooseTag appends to this snapshot.
    // Picking again therefore replaces the earlier pick: with tags a, choosing b gives a|b, then
    // choosing c gives a|c.
    tagsWhenOpened_ = tags;
    // Frequent tags come first, then recent ones; duplicates between the two lists are kept.
    std::vector<std::string> items = nonEmptyItems(settings.text(SettingKey::ArchiveFrequentTags));
    for (std::string& item : nonEmptyItems(settings.text(SettingKey::ArchiveRecentTags)))
        items.push_back(std::move(item));
    return items;
}

void ArchiveSavePanelModel::chooseTag(std::string_view item) {
    tags = tagsWhenOpened_ + "|" + std::string(item);
}

bool ArchiveSavePanelModel::fillFromEntry(TextArchive& archive, int id) {
    // After the library folder has changed, an ID may name another entry, so the panel is not
    // filled from it.
    if (id < 0 || archive.folderSwitched()) return false;
    std::optional<ArchiveEntry> e = archive.entry(id);
    if (!e) return false;
    name = e->name;
    stars = std::to_string(e->stars);
    tags = e->tags;
    return true;
}

void ArchiveSavePanelModel::fillOnCreate(TextArchive& archive, const ArchiveDocumentPort& document) {
    if (fillFromEntry(archive, document.entryId())) return;
    name = document.name();
    // If the entry ID no longer resolves, the stars and tags already in the panel are kept. Only a
    // document never linked (a negative ID) starts them empty.
    if (document.entryId() >= 0) return;
    stars.clear();
    tags.clear();
}

void ArchiveSavePanelModel::fillOnShow(TextArchive& archive, const ArchiveDocumentPort& document) {
    if (fillFromEntry(archive, document.entryId())) return;
    // A name already typed survives the panel being shown again.
    if (name.empty()) name = document.name();
}

// Tags just used come first, then stored ones, skipping empties and duplicates, up to seven in
// all. Stored |a|b with used b|c gives |b|c|a; a non-empty result always starts with |.
std::string mergeRecentTags(std::string_view stored, std::string_view usedTags) {
    std::vector<std::string> merged;
    auto put = [&](std::string tag) {
        if (!tag.empty() && merged.size() < kRecentTags && std::find(merged.begin(), merged.end(), tag) == merged.end())
            merged.push_back(std::move(tag));
    };
    for (std::string& tag : nonEmptyItems(usedTags)) put(std::move(tag));
    for (std::string& tag : nonEmptyItems(stored)) put(std::move(tag));
    std::string out;
    for (const std::string& tag : merged) out += "|" + tag;
    return out;
}

// ---------------------------------------------------------------- save

NewEntryBody newEntryBody(std::string_view utf8, TextEncoding encoding, bool mark, int codePage) {
    NewEntryBody body;
    // Strict encoding tells whether the text survives in the chosen encoding. If it does, a byte
    // order mark is added only when mark is set.
    const EncodedText encoded = TextCodec::encode(utf8, encoding, codePage, EncodingStrategy::Strict);
    if (encoded.lossless()) {
        body.bytes.assign(mark ? byteOrderMark(encoding) : std::string_view{});
        body.bytes += encoded.bytes;
        return body;
    }
    // Otherwise the body is stored as UTF-8 with its mark whatever mark says, and utf8Instead
    // tells the caller the encoding was changed.
    body.utf8Instead = true;
    body.bytes.assign(byteOrderMark(TextEncoding::Utf8));
    body.bytes.append(utf8);
    return body;
}

ArchiveSaver::ArchiveSaver(TextArchive& archive, SettingsStore& settings, UserPrompt& prompt, ArchiveClock clock,
                           ArchiveSaveHooks hooks)
    : archive_(archive), settings_(settings), prompt_(prompt), clock_(std::move(clock)), hooks_(std::move(hooks)) {}

std::string ArchiveSaver::entryTitle(std::string_view name, int id) {
    return std::string(name) + A(" (Zerva库ID:") + std::to_string(id) + ")";
}

int ArchiveSaver::add(ArchiveDocumentPort& document, const ArchiveSavePanelModel& panel) {
    // The archive is opened once on first use; a failed open is tried again on the next add.
    if (!archiveOpened_) archiveOpened_ = archive_.open();
    // A new entry gets colour 0 and the clock's current time.
    const int id = archive_.addEntry(panel.name, 0, panel.starsValue(), document.newEntryBody(), panel.tags, clock_());
    if (id < 0) {
        // A damaged or foreign database says so, with the way out.
        const std::string why = archive_.openProblemText();
        prompt_.message(
            A("加入Zerva库失败！") +
                (why.empty() ? std::string()
                             : "\r\n" + why + A("\r\n可以在Zerva库窗口的“备份\\还原\\导入”中还原一个备份。")),
            A("错误"), MessageIcon::Critical);
    }
    return id;
}

ArchiveSaver::Result ArchiveSaver::save(ArchiveDocumentPort& document, ArchiveSavePanelModel& panel) {
    // With no name yet, pending events get a chance to run (the hook is passed 100) before the
    // name is checked again.
    if (panel.name.empty() && hooks_.letEventsRun) hooks_.letEventsRun(100);
    if (panel.name.empty()) {
        prompt_.message(A("请输入一个名称！"), A("名称为空"), MessageIcon::Warning);
        return Result::NoName;
    }
    // Habit.ini may name another library than the one in use; an entry of
    // one library is never overwritten by its ID in another.
    archive_.chooseFolder();
    // A switched folder turns the save into an add: the ID is dropped, and the user may cancel.
    if (archive_.takeFolderSwitched()) {
        document.setEntryId(-1);
        document.showTitle(panel.name + A(" (ID:库更换)"));
        if (prompt_.confirm(A("Zerva库已经更换了库路径，你现在不是保存而是将在新库中加入条目"), ConfirmLayout::OkCancel,
                            A("保存提醒：库以更换")) == ConfirmResult::Cancel)
            return Result::Cancelled;
    }

    Result result = Result::Added;
    int id = document.entryId();
    std::optional<ArchiveEntry> existing;
    if (id >= 0) existing = archive_.entry(id);
    // A document stamp of 0 is never trusted, so an entry opened without one always counts as
    // changed. For example, with document stamp 5 and archive stamp 6 for the same ID, the user is
    // asked, and on OK the text is added as a new entry.
    if (existing && (document.entryStamp() == 0 || archive_.entryStamp(id) != document.entryStamp())) {
        // The number is the same, the entry is not: a restore, an import or
        // another copy of the program gave it to another text.
        if (prompt_.confirm(A("Zerva库中ID为") + std::to_string(id) +
                                A("的条目已经不是这个文档打开时的条目（库可能已还原或被改动），保存会覆盖另一个条目。"
                                  "\r\n确定：作为新条目加入库；取消：不保存"),
                            ConfirmLayout::OkCancel, A("保存提醒：条目已更换")) == ConfirmResult::Cancel)
            return Result::Cancelled;
        document.setEntryId(-1);
        existing.reset();
        id = -1;
    }
    if (existing && !archive_.bodyIsPlain(id, true)) {
        // The body's place holds a link (or is reached through one): the
        // save would write wherever it points.
        prompt_.message(A("保存到Zerva库失败！\r\n条目的正文文件不是Zerva库文件夹中的普通文件：\r\n") +
                            utf8ToAnsi(archive_.bodyPath(id).string()),
                        A("错误"), MessageIcon::Critical);
        return Result::Failed;
    }
    if (!existing) {
        // An entry deleted meanwhile (in the browser, or by another copy of
        // the program) is added anew; its body never lands in the folder.
        result = id >= 0 ? Result::ReAdded : Result::Added;
        id = add(document, panel);
        if (id < 0) return Result::Failed;
        // The document is linked to the new ID before the shared steps below set its title and
        // stamp.
        document.setEntryId(id);
    } else {
        // With ArchiveTouchOnEdit set, the entry's time becomes now; otherwise it keeps its old
        // time. Colour comes from the stored entry, since the panel has none.
        const ArchiveTime time = settings_.flag(SettingKey::ArchiveTouchOnEdit) ? clock_() : existing->time;
        if (!archive_.updateEntry(id, panel.name, "", existing->colour, panel.starsValue(), panel.tags, time) ||
            !document.writeTo(archive_.bodyPath(id))) {
            prompt_.message(A("保存到Zerva库失败！"), A("错误"), MessageIcon::Critical);
            return Result::Failed;
        }
        document.markSaved();
        result = Result::Updated;
    }

    std::string title = entryTitle(panel.name, id);
    if (result == Result::ReAdded) title += A(" 原条目已删除，已作为新条目加入");
    document.link(id, panel.name, title);
    // The stamp is read back after the write, so the next save compares against this entry's
    // current stamp.
    document.setEntryStamp(archive_.entryStamp(id));
    // Recent tags are merged and settings saved only after a successful add or update.
    settings_.setText(SettingKey::ArchiveRecentTags,
                      mergeRecentTags(settings_.text(SettingKey::ArchiveRecentTags), panel.tags));
    settings_.save();
    return result;
}

// ---------------------------------------------------------------- opening an entry

ArchiveOpenRequest ArchiveOpenRequest::forEntry(TextArchive& archive, int id) {
    ArchiveOpenRequest request;
    std::optional<ArchiveEntry> found = archive.entry(id);
    // The switched flag is cleared whether or not the entry is found.
    archive.clearFolderSwitched();
    // A missing entry, or a body that is not a plain file, gives the default request.
    if (!found || !archive.bodyIsPlain(id)) return request;
    request.path = archive.bodyPath(id);
    request.stamp = archive.entryStamp(id);
    request.entry.name = found->name;
    request.entry.colour = found->colour;
    request.entry.stars = found->stars;
    request.entry.tags = found->tags;
    request.entry.time = found->time;
    request.entry.id = found->id;
    return request;
}

bool takeOpenRequest(ArchiveOpenRequest& pending, bool fragmentMode, ArchiveDocumentPort& document,
                     const SettingsStore& settings) {
    // std::exchange empties the pending request first, so each request is taken at most once, even
    // when opening it fails.
    const ArchiveOpenRequest request = std::exchange(pending, ArchiveOpenRequest{});
    if (!request.pending()) return false;
    // In fragment mode, the body's encoding is detected, the text is converted to UTF-8 with its
    // byte order mark stripped, and it replaces the selection. The document is not linked, so
    // false is returned.
    if (fragmentMode) {
        std::string bytes;
        if (!readFile(request.path, bytes)) return false;
        const int codePage = settings.integer(SettingKey::AnsiCodePage);
        const TextEncoding from = TextCodec::detect(bytes);
        ConvertResult text =
            TextCodec::convert(bytes, from, TextEncoding::Utf8, codePage, codePage, settings.codecPolicy());
        document.replaceSelectionUtf8(TextCodec::stripBom(text.bytes));
        return false;
    }
    if (!document.open(request.path)) return false;
    document.link(request.entry.id, request.entry.name, ArchiveSaver::entryTitle(request.entry.name, request.entry.id));
    // Linking and stamping the document lets a later save detect an entry that changed meanwhile.
    document.setEntryStamp(request.stamp);
    return true;
}

// ---------------------------------------------------------------- button

int ArchiveButtonPlacement::left() const {
    // The button sits 20 from the right edge, moved left by offsetLeft, then clamped into the
    // window. Width 800, button 60 and offset 10 give 710; a window narrower than the button gives
    // 0.
    const int x = windowWidth - 20 - buttonWidth - offsetLeft;
    return std::clamp(x, 0, std::max(0, windowWidth - buttonWidth));
}

int ArchiveButtonPlacement::top() const {
    // editorTop 30 with offsetTop 40 gives -10, which is clamped to 0. The upper bound keeps the
    // button's bottom inside the window.
    const int y = editorTop - offsetTop;
    return std::clamp(y, 0, std::max(0, windowHeight - buttonHeight));
}

}  // namespace qm
