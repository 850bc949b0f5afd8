/*
 * Implements the rules behind the browser's small forms and the habits kept in section ZERVA of an
 * IniFile. Each form loads its fields from the archive or the ini file, the Qt window edits them,
 * and apply or save writes them back. The Chinese keys and texts pass through A before use. Stored
 * numbers are read with ansi::leadingNumber, and a key that is empty gets its own fallback.
 */
#include "archive/ArchiveBrowserForms.h"

#include <algorithm>

#include "archive/ArchiveBackup.h"
#include "archive/TextArchive.h"
#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "editor/ScriptStringHelpers.h"
#include "settings/IniDocument.h"
#include "settings/IniFile.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}

// Only an empty value falls back. Any other value is taken as its leading number and narrowed to
// int.
int readInt(const IniFile& habits, const char* key, int fallback) {
    const std::string stored = habits.read("ZERVA", A(key));
    if (stored.empty()) return fallback;
    return static_cast<int>(ansi::leadingNumber(stored));
}

}  // namespace

// ---------------------------------------------------------------- preview

std::string ArchivePreviewText::excerpt(std::string_view ansiBody, int width, int height) {
    // Example: a 410 × 100 preview gives a budget of 200. A 300-character body then gets room 196,
    // head 117 (117.6 truncated) and tail 78 (78.4 truncated), so the excerpt is 195 characters
    // plus "……".
    const long long c = budget(width, height);
    const long long length = ScriptStringHelpers::length(ansiBody);
    // A body exactly as long as the budget is still cut.
    if (length < c) return std::string(ansiBody);
    // A budget under 4 leaves room 0, so the excerpt is "……" alone.
    const long long room = std::max(0LL, c - 4);
    const long long head = room * 60 / 100;
    const long long tail = room * 40 / 100;
    return ScriptStringHelpers::left(ansiBody, head) + A("……") + ScriptStringHelpers::right(ansiBody, tail);
}

std::string ArchivePreviewText::tags(std::string_view stored) {
    std::string shown;
    // Each bar is widened separately, so "a||b" shows as "a |  | b".
    for (char ch : stored) {
        if (ch == '|')
            shown += " | ";
        else
            shown += ch;
    }
    return shown;
}

// ---------------------------------------------------------------- properties

bool ArchiveEntryForm::load(TextArchive& archive, int entryId) {
    // When no entry has this ID, false returns before any field is touched, so the form keeps what
    // it held.
    const std::optional<ArchiveEntry> e = archive.entry(entryId);
    if (!e) return false;
    id = entryId;
    name = e->name;
    tags = e->tags;
    stars = std::to_string(e->stars);
    colour = e->colour;
    time = archiveDateTimeText(e->time);
    std::string text;
    // An unreadable body shows its size as "-1 字节". The character count is still taken from
    // whatever text holds.
    const bool read = archive.readBody(entryId, text);
    sizeText =
        (read ? ArchiveBackup::withThousands(static_cast<long long>(text.size())) : std::string("-1")) + A(" 字节");
    lengthText = std::to_string(ScriptStringHelpers::length(text)) + A(" 个字");
    return true;
}

std::string ArchiveEntryForm::caption() const {
    return A("属性 - ") + name + " (ID:" + std::to_string(id) + " )";
}

ArchiveEntryForm::Outcome ArchiveEntryForm::apply(TextArchive& archive) const {
    // The checks run cheapest first and each returns before updateEntry, so a refused or failed
    // form writes nothing.
    if (name.empty()) return Outcome::EmptyName;
    const std::optional<ArchiveTime> parsed = parseArchiveDateTime(time);
    if (!parsed) return Outcome::Failed;
    const long long starLevel = ansi::leadingNumber(stars);
    // Only 0 … 9 are accepted, matching the stars field's range.
    if (starLevel < 0 || starLevel > 9) return Outcome::Failed;
    if (!archive.entry(id)) return Outcome::Failed;
    return archive.updateEntry(id, name, {}, colour, static_cast<int>(starLevel), tags, *parsed) ? Outcome::Saved
                                                                                                 : Outcome::Failed;
}

// ---------------------------------------------------------------- libraries

std::string lastPathComponent(std::string_view folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
    // Trailing separators were stripped above, so "D:\库\小说\" gives "小说". A path without a
    // separator is returned whole, and one made only of separators gives "".
    const size_t cut = folder.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? folder : folder.substr(cut + 1));
}

std::vector<LibraryMenuItem> libraryMenu(const IniFile& habits) {
    // A missing key reads as "0", the default library.
    const long long stored = ansi::leadingNumber(habits.read("ZERVA", A("选择库"), "0"));
    std::vector<LibraryMenuItem> items{{0, A("默认库"), false}};
    // Numbering follows the key, so a gap leaves no item: with only 外部库2 set, the items are 0 and
    // 2.
    for (int n = 1; n <= TextArchive::kExternalLibraries; ++n) {
        const std::string folder = habits.read("ZERVA", A("外部库") + std::to_string(n));
        if (!folder.empty()) items.push_back({n, lastPathComponent(folder), false});
    }
    // A number without a folder (removed in "库管理") is the default library in use.
    auto inUse = std::find_if(items.begin(), items.end(), [&](const LibraryMenuItem& i) { return i.number == stored; });
    (inUse == items.end() ? items.front() : *inUse).checked = true;
    return items;
}

LibraryManagerForm LibraryManagerForm::load(const IniFile& habits, const fs::path& defaultFolder) {
    LibraryManagerForm form;
    // The folder path arrives as UTF-8 and is converted to the ANSI text used by the other fields.
    form.defaultLibrary = utf8ToAnsi(defaultFolder.string());
    // Field i holds key 外部库(i + 1), so fields 0 … 7 map to 外部库1 … 外部库8.
    for (int i = 0; i < kFields; ++i) form.external[i] = habits.read("ZERVA", A("外部库") + std::to_string(i + 1));
    return form;
}

bool LibraryManagerForm::save(const IniFile& habits) const {
    // All eight keys are written in one update, empty ones included, which is how a cleared field
    // removes a library from the menu.
    return habits.update([&](IniDocument& ini) {
        for (int i = 0; i < kFields; ++i) ini.write("ZERVA", A("外部库") + std::to_string(i + 1), external[i]);
    });
}

// ---------------------------------------------------------------- habits

int ArchiveBrowserHabits::parseOpacity(std::string_view stored) {
    // An empty value means fully opaque.
    if (stored.empty()) return 100;
    const long long percent = ansi::leadingNumber(stored);
    // Example: "250" becomes 100 and "5" becomes 10, so alpha() stays between 25 and 255.
    return static_cast<int>(std::clamp(percent, 10LL, 100LL));
}

ArchiveBrowserHabits ArchiveBrowserHabits::load(const IniFile& habits) {
    ArchiveBrowserHabits h;
    h.left = readInt(habits, "窗口左边", -1);
    h.top = readInt(habits, "窗口顶边", -1);
    h.width = readInt(habits, "窗口宽度", 0);
    h.height = readInt(habits, "窗口高度", 0);
    h.opacityPercent = parseOpacity(habits.read("ZERVA", A("窗口透明度"), "100"));
    h.selectedNode = readInt(habits, "左列表扩展项", -1);
    // Only the exact text "1" turns fragment mode on.
    h.fragmentMode = habits.read("ZERVA", A("文本片段模式"), "0") == "1";
    // A negative stored width becomes 0, which means the default width from defaultTreeWidth.
    h.treeWidth = std::max(0, readInt(habits, "左栏宽度", 0));
    return h;
}

bool ArchiveBrowserHabits::save(const IniFile& habits) const {
    return habits.update([&](IniDocument& ini) {
        ini.write("ZERVA", A("窗口左边"), std::to_string(left));
        ini.write("ZERVA", A("窗口顶边"), std::to_string(top));
        ini.write("ZERVA", A("窗口宽度"), std::to_string(width));
        ini.write("ZERVA", A("窗口高度"), std::to_string(height));
        ini.write("ZERVA", A("左列表扩展项"), std::to_string(selectedNode));
        ini.write("ZERVA", A("文本片段模式"), fragmentMode ? "1" : "0");
        ini.write("ZERVA", A("左栏宽度"), std::to_string(treeWidth));
    });
}

bool ArchiveBrowserHabits::saveFragmentMode(const IniFile& habits, bool on) {
    // Writes just this key, without rewriting the other habits.
    return habits.write("ZERVA", A("文本片段模式"), on ? "1" : "0");
}

bool ArchiveBrowserHabits::saveTreeWidth(const IniFile& habits, int width) {
    return habits.write("ZERVA", A("左栏宽度"), std::to_string(width));
}

// ---------------------------------------------------------------- debug window

std::string normalisedDebugTags(std::string_view tags) {
    // Example: "a|b" becomes "|a|b", "" becomes "|", and "|a" is returned unchanged.
    if (!tags.empty() && tags.front() == '|') return std::string(tags);
    return "|" + std::string(tags);
}

}  // namespace qm
