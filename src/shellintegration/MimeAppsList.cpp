/*
 * Keeps a mimeapps.list as its lines and edits them in place: find locates a group's first header,
 * a key's line and the group's last entry in one scan, and value, set and remove build on it. text
 * joins the lines again, ending with a line break only if the input did.
 */
#include "shellintegration/MimeAppsList.h"

#include "base/AnsiText.h"

namespace qm {
namespace {

// Also drops a trailing "\r", so lines of CRLF files match.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

MimeAppsList::MimeAppsList(std::string_view text) {
    // Empty input leaves no lines; finalBreak_ keeps its default, so lines added later end with a
    // break.
    if (text.empty()) return;
    lines_ = ansi::splitBytes(text, "\n");
    // A final line break leaves an empty last piece that is no line.
    finalBreak_ = lines_.back().empty();
    if (finalBreak_) lines_.pop_back();
}

MimeAppsList::Place MimeAppsList::find(std::string_view group, std::string_view key) const {
    Place place;
    bool inGroup = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string_view line = trim(lines_[i]);
        if (!line.empty() && line.front() == '[') {
            // Matches "[" + group + "]" exactly and case-sensitively after trimming; a repeated
            // header turns matching on again while header keeps the first.
            inGroup = line.size() == group.size() + 2 && line.substr(1, group.size()) == group && line.back() == ']';
            if (inGroup && place.header < 0) place.header = long(i);
            continue;
        }
        if (!inGroup) continue;
        // Any non-blank, non-comment line counts; with a repeated group it can point into the
        // later copy.
        if (!line.empty() && line.front() != '#') place.lastInGroup = long(i);
        size_t eq = line.find('=');
        // The first key line wins; later duplicates are never read or changed.
        if (eq != std::string_view::npos && trim(line.substr(0, eq)) == key && place.line < 0) place.line = long(i);
    }
    return place;
}

std::optional<std::string> MimeAppsList::value(std::string_view group, std::string_view key) const {
    Place place = find(group, key);
    if (place.line < 0) return std::nullopt;
    std::string_view line = trim(lines_[size_t(place.line)]);
    // E.g. "text/plain = a.desktop;\r" gives "a.desktop;".
    return std::string(trim(line.substr(line.find('=') + 1)));
}

bool MimeAppsList::set(std::string_view group, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    Place place = find(group, key);
    if (place.line >= 0) {
        // Only the value changes: "key = old;\r" becomes "key = new;\r".
        std::string& old = lines_[size_t(place.line)];
        size_t start = old.find('=') + 1;
        while (start < old.size() && (old[start] == ' ' || old[start] == '\t')) ++start;
        size_t end = old.size();
        while (end > start && (old[end - 1] == ' ' || old[end - 1] == '\t' || old[end - 1] == '\r')) --end;
        old.replace(start, end - start, value);
        return false;
    }
    // Inserted after the group's last entry, or right after its header, so trailing comments and
    // blank lines stay below it.
    if (place.header >= 0) {
        long after = place.lastInGroup >= 0 ? place.lastInGroup : place.header;
        lines_.insert(lines_.begin() + after + 1, line);
        return false;
    }
    // Always one blank line before a made group, so that taking the group
    // away again knows which blank line is its own.
    if (!lines_.empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(group) + "]");
    lines_.push_back(line);
    return true;
}

void MimeAppsList::remove(std::string_view group, std::string_view key, bool madeGroup) {
    Place place = find(group, key);
    if (place.line < 0) return;
    lines_.erase(lines_.begin() + place.line);
    if (!madeGroup) return;
    place = find(group, key);
    // Only an empty group at the end of the file is the one set() made.
    if (place.header < 0 || place.lastInGroup >= 0) return;
    // Any non-blank line after the header, such as a comment or another group, means the group is
    // not the trailing one set() made.
    for (size_t i = size_t(place.header) + 1; i < lines_.size(); ++i)
        if (!trim(lines_[i]).empty()) return;
    lines_.erase(lines_.begin() + place.header, lines_.end());
    // Drops one trailing blank line, the one set() put before the group.
    if (!lines_.empty() && trim(lines_.back()).empty()) lines_.pop_back();
}

std::string MimeAppsList::text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        if (i + 1 < lines_.size() || finalBreak_) out += "\n";
    }
    return out;
}

}  // namespace qm
