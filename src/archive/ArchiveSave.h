#pragma once
// Saving the edited document to the archive from the editor: the save
// panel's fields, the save itself, the request by which the browser opens an
// entry in the editor, and where the floating save button sits.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/TextArchive.h"
#include "codec/TextEncoding.h"

namespace qm {

class SettingsStore;
class UserPrompt;

// The document side of a save: the one open document and the editor.
class ArchiveDocumentPort {
public:
    virtual ~ArchiveDocumentPort() = default;
    // The document's name (program text) and the entry it is, -1 for none.
    virtual std::string name() const = 0;
    virtual int entryId() const = 0;
    virtual void setEntryId(int id) = 0;
    // The stamp of the entry the document came from (TextArchive::entryStamp),
    // 0 when unknown: a save by ID checks it is still that entry.
    virtual long long entryStamp() const = 0;
    virtual void setEntryStamp(long long stamp) = 0;
    // A new entry's body: the whole text as the file bytes a later save
    // would write, never losing a character (a text the document's encoding
    // cannot hold is written as UTF-8 with its mark).
    virtual std::string newEntryBody() = 0;
    // Writes the document to the file with the document writer (its
    // encoding, mark and copies; the document's file becomes that file).
    virtual bool writeTo(const std::filesystem::path& file) = 0;
    virtual void markSaved() = 0;
    // The document becomes the entry: its name, its entry ID and the title.
    virtual void link(int id, std::string_view name, std::string_view title) = 0;
    // Only the title changes (the library question).
    virtual void showTitle(std::string_view title) = 0;
    // Opens a body file as the document; false when it did not open.
    virtual bool open(const std::filesystem::path& file) = 0;
    // Replaces the editor's selection with UTF-8 text.
    virtual void replaceSelectionUtf8(std::string_view text) = 0;
};

// The fields of the save panel and what its controls do.
class ArchiveSavePanelModel {
public:
    std::string name;   // program text
    std::string stars;  // the drop-down's text; read as an integer, empty = 0
    std::string tags;   // joined with "|"

    static const std::vector<std::string>& starItems();  // "1" ... "4"
    int starsValue() const;

    // The tag list as it opens: the non-empty items of Zerva常用标签 and then
    // of Zerva最近标签. Remembers the field's text of that moment.
    std::vector<std::string> openTagList(const SettingsStore& settings);
    // An item chosen from the list: "|" and the item after the text that
    // was in the field when the list opened.
    void chooseTag(std::string_view item);
    // The link "分隔符:\"|\"".
    void appendSeparator() { tags += '|'; }

    // "&Q 作为标题" and "&W 添加为标签" of the editor's menu.
    void useAsName(std::string_view selection) { name = std::string(selection); }
    void addAsTag(std::string_view selection) { tags += '|' + std::string(selection); }

    // Filling (created, or shown): an entry's fields come from the archive;
    // otherwise a new panel takes the document's name and empty stars and
    // tags, and a shown panel fills only an empty name. After a library
    // switch, or when the entry is gone, the entry is not read (the new
    // library's entry of that number is another one): the document's name
    // stands in, so the save gets to its library question.
    void fillOnCreate(TextArchive& archive, const ArchiveDocumentPort& document);
    void fillOnShow(TextArchive& archive, const ArchiveDocumentPort& document);

private:
    bool fillFromEntry(TextArchive& archive, int id);
    std::string tagsWhenOpened_;
};

// The setting Zerva最近标签 after a save with these tags: the tags just used
// first, then the earlier ones, at most 7, no repeats and no empty items,
// each written after a "|".
std::string mergeRecentTags(std::string_view stored, std::string_view usedTags);

struct ArchiveSaveHooks {
    // Lets window events run for about this many milliseconds (a panel
    // filled by hovering gets its name meanwhile).
    std::function<void(int milliseconds)> letEventsRun;
};

// The save of the floating button and of "&E 保存到Zerva库".
// A new entry's body from the editor's text: the bytes the document's
// encoding (and mark) gives when it holds every character, as a later save
// would write them; otherwise UTF-8 behind its mark, which opens as UTF-8
// whatever the detection settings, and the document should then save as
// UTF-8 (utf8Instead).
struct NewEntryBody {
    std::string bytes;
    bool utf8Instead = false;
};
NewEntryBody newEntryBody(std::string_view utf8, TextEncoding encoding, bool mark, int codePage);

class ArchiveSaver {
public:
    ArchiveSaver(TextArchive& archive, SettingsStore& settings, UserPrompt& prompt, ArchiveClock clock,
                 ArchiveSaveHooks hooks = {});

    enum class Result { Added, Updated, ReAdded, NoName, Cancelled, Failed };
    Result save(ArchiveDocumentPort& document, ArchiveSavePanelModel& panel);

    static std::string entryTitle(std::string_view name, int id);

private:
    int add(ArchiveDocumentPort& document, const ArchiveSavePanelModel& panel);

    TextArchive& archive_;
    SettingsStore& settings_;
    UserPrompt& prompt_;
    ArchiveClock clock_;
    ArchiveSaveHooks hooks_;
    bool archiveOpened_ = false;
};

// The browser's request to open an entry in the editor. Empty path = none.
struct ArchiveOpenRequest {
    std::filesystem::path path;
    ArchiveEntry entry;
    long long stamp = 0;  // the entry's stamp, handed to the document

    bool pending() const { return !path.empty(); }
    // Fills the request from an entry of the archive (the browser's
    // "&Q 打开"), and clears the library-switched flag. No request (empty
    // path) when the body is not a plain file inside the archive folder.
    static ArchiveOpenRequest forEntry(TextArchive& archive, int id);
};

// Takes a pending request (the main window's 100 ms timer): in fragment
// mode the body's text replaces the selection, otherwise the body file is
// opened as the document and linked to the entry. True when the document
// became the entry (the caller then makes sure the button and panel exist
// and empties the panel's name).
bool takeOpenRequest(ArchiveOpenRequest& request, bool fragmentMode, ArchiveDocumentPort& document,
                     const SettingsStore& settings);

// Where the floating button sits, in window coordinates.
struct ArchiveButtonPlacement {
    int windowWidth = 0;
    int windowHeight = 0;
    int editorTop = 0;  // the top of the editor area
    int buttonWidth = 0;
    int buttonHeight = 0;
    int offsetLeft = 0;  // zervaMINI窗口相对左边
    int offsetTop = 0;   // zervaMINI窗口相对顶边

    // Top right of the editor area, right edge 20 pixels from the window's
    // right edge, moved back by the offsets and kept inside the window.
    int left() const;
    int top() const;
    // After a drag of (dx, dy): the offsets that put the button there.
    void moved(int dx, int dy) {
        offsetLeft -= dx;
        offsetTop -= dy;
    }
};

}  // namespace qm
