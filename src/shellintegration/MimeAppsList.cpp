#include "shellintegration/MimeAppsList.h"

#include "base/AnsiText.h"

namespace qm {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

MimeAppsList::MimeAppsList(std::string_view text) {
    if (text.empty()) return;
    lines_ = ansi::splitBytes(text, "\n");
    // A final line break leaves an empty last piece that is no line.
    if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
}

MimeAppsList::Place MimeAppsList::find(std::string_view group, std::string_view key) const {
    Place place;
    bool inGroup = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string_view line = trim(lines_[i]);
        if (!line.empty() && line.front() == '[') {
            inGroup = line.size() == group.size() + 2 && line.substr(1, group.size()) == group && line.back() == ']';
            if (inGroup && place.header < 0) place.header = long(i);
            continue;
        }
        if (!inGroup) continue;
        if (!line.empty() && line.front() != '#') place.lastInGroup = long(i);
        size_t eq = line.find('=');
        if (eq != std::string_view::npos && trim(line.substr(0, eq)) == key && place.line < 0) place.line = long(i);
    }
    return place;
}

std::optional<std::string> MimeAppsList::value(std::string_view group, std::string_view key) const {
    Place place = find(group, key);
    if (place.line < 0) return std::nullopt;
    std::string_view line = trim(lines_[size_t(place.line)]);
    return std::string(trim(line.substr(line.find('=') + 1)));
}

void MimeAppsList::set(std::string_view group, std::string_view key, std::string_view value) {
    std::string line = std::string(key) + "=" + std::string(value);
    Place place = find(group, key);
    if (place.line >= 0) {
        lines_[size_t(place.line)] = line;
    } else if (place.header >= 0) {
        long after = place.lastInGroup >= 0 ? place.lastInGroup : place.header;
        lines_.insert(lines_.begin() + after + 1, line);
    } else {
        if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + std::string(group) + "]");
        lines_.push_back(line);
    }
}

void MimeAppsList::remove(std::string_view group, std::string_view key) {
    Place place = find(group, key);
    if (place.line >= 0) lines_.erase(lines_.begin() + place.line);
}

std::string MimeAppsList::text() const {
    std::string out;
    for (const std::string& line : lines_) out += line + "\n";
    return out;
}

}  // namespace qm
