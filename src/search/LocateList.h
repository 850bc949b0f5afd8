#pragma once
// The locate window "定位" without its widgets: five lists of places in the
// document (markers, paragraphs, numbered items, chapter headings and a
// pattern of the user's), the selection a double click gives each entry,
// and the marker actions. Texts are UTF-8; positions are editor positions
// (bytes of the widget's UTF-8 text), so an entry's caption length is also
// its extent in the text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/ScanGuard.h"

namespace qm {

// The editor as the locate window reads and changes it.
class LocateTarget {
public:
    virtual ~LocateTarget() = default;
    // The whole text; valid until the text changes.
    virtual std::string_view textUtf8() = 0;
    virtual std::int64_t selectionStart() = 0;
    // Gives the editor the focus; the caret goes to `caret`.
    virtual void select(std::int64_t anchor, std::int64_t caret) = 0;
    // Replaces the selection (inserts at the caret when there is none).
    virtual void replaceSelectionUtf8(std::string_view utf8) = 0;
    // The whole text at once, as one step of the time tree.
    virtual void setWholeTextUtf8(std::string_view utf8) = 0;
};

// The pages, in the window's order.
enum class LocatePage { Markers = 0, Paragraphs = 1, Numbers = 2, Chapters = 3, Custom = 4 };
inline constexpr int kLocatePageCount = 5;

struct LocateEntry {
    std::string caption;
    std::int64_t position = 0;  // where the match starts
    bool operator==(const LocateEntry&) const = default;
};

struct LocateSelection {
    std::int64_t anchor = 0;
    std::int64_t caret = 0;
    bool operator==(const LocateSelection&) const = default;
};

class LocateList {
public:
    explicit LocateList(LocatePage page) : page_(page) {}
    LocatePage page() const { return page_; }

    // The custom page's "正则表达式：" box.
    std::string expression;
    // The expression the page searches with: fixed for the first four pages.
    std::string pattern() const;

    // Rebuilds the list from the whole text. The custom page keeps its list
    // while its box is empty; an expression that does not compile gives an
    // empty list. A scan that stops early lists the places before the stop
    // and says so.
    ScanOutcome refresh(std::string_view textUtf8, ScanGuard* guard = nullptr);
    // The same in two steps, for a scan on another thread: the entries of
    // `textUtf8` for a page and pattern, then the list replaced by them.
    static std::vector<LocateEntry> scan(LocatePage page, const std::string& pattern, std::string_view textUtf8,
                                         ScanGuard& guard, ScanOutcome& outcome);
    void setEntries(std::vector<LocateEntry> entries) { entries_ = std::move(entries); }
    const std::vector<LocateEntry>& entries() const { return entries_; }

    // Whether entry `index` still stands where it was listed: the list is
    // older than the text whenever the text changed after "刷新", and a
    // stale position would select, or delete, the wrong bytes (half a
    // character, say).
    bool stillAt(std::string_view textUtf8, std::size_t index) const;

    // Where a double click on entry `index` puts the editor's selection;
    // nothing for an index outside the list.
    std::optional<LocateSelection> jumpSelection(std::size_t index) const;
    // The whole marker of a marker entry (what deleting it removes).
    std::optional<LocateSelection> markerExtent(std::size_t index) const;

    // The chapter page's count line, "总数:" + entries.
    std::string totalCaption() const;

private:
    LocatePage page_;
    std::vector<LocateEntry> entries_;
};

// The paragraph expression. Blank lines after a line end in LF, CR LF or a
// lone CR; the match starts at the last byte of the line break before them,
// so its position + 1 is the start of the first blank line.
std::string_view paragraphPattern();

class LocateModel {
public:
    explicit LocateModel(LocateTarget& target);

    LocateTarget& target() { return target_; }
    LocateList& list(LocatePage page) { return lists_[static_cast<std::size_t>(page)]; }
    const LocateList& list(LocatePage page) const { return lists_[static_cast<std::size_t>(page)]; }

    // "刷新"
    ScanOutcome refresh(LocatePage page);
    // A double click; false when the index is outside the list, or when the
    // entry is no longer where it was listed (then `notice` says so and
    // nothing is selected).
    bool jump(LocatePage page, std::size_t index);

    // "添加 定位标记": "<<: >" in place of the selection, its space selected
    // so that typing names the marker. The list is not refreshed.
    void addMarker();
    // "删除 定位标记": the marker of the selected entry (-1: none) removed,
    // then the list refreshed. False when nothing was selected, or when the
    // marker is no longer where it was listed (nothing is removed then, and
    // `notice` says so).
    bool deleteMarker(long long index);
    // "删除全部标记": every listed marker removed in one change of the text.
    void deleteAllMarkers();

    // What the window should tell after the last action: a refused jump or
    // delete, or a refresh that stopped early; empty when all went well.
    const std::string& notice() const { return notice_; }
    void setNotice(std::string notice) { notice_ = std::move(notice); }
    // The notice for a refresh that ended with `outcome` on `textUtf8` and listed `entries` places.
    static std::string refreshNotice(const ScanOutcome& outcome, std::string_view textUtf8, std::size_t entries);
    static const std::string& staleNotice();

    // Page captions, help buttons and the pages of "定位帮助".
    static const std::array<std::string, kLocatePageCount>& pageCaptions();
    static const std::array<std::string, kLocatePageCount>& helpButtonCaptions();
    static const std::array<std::string, kLocatePageCount>& helpTexts();
    static constexpr unsigned kOpacity = 210;  // of 255

private:
    LocateTarget& target_;
    std::array<LocateList, kLocatePageCount> lists_;
    std::string notice_;
};

}  // namespace qm
