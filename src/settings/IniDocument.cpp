/*
 * Keeps an INI text as a list of lines, each holding its raw bytes plus a parsed kind, name and
 * value. Edits replace or insert single lines, so serialize() writes every other line back
 * unchanged. parse splits on LF and classifies each line, and lookups find a section header by
 * name, then search only up to the next header. write, removeKey and removeSection change lines_
 * in place and leave any writing to disk to the caller.
 */
#include "settings/IniDocument.h"

#include "base/AnsiText.h"

namespace qm {
namespace {

// Strips spaces and tabs at the front and spaces, tabs and CR at the back, so other whitespace
// stays part of the text.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

bool sameName(std::string_view a, std::string_view b) {
    // Equal sizes are required first, and the names are then compared in upper-cased form.
    return a.size() == b.size() && ansi::upperAscii(a) == ansi::upperAscii(b);
}

}  // namespace

IniDocument::Line IniDocument::classify(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    std::string_view t = trim(line.raw);
    // Blank lines and lines starting with ';' stay Other and are kept only as raw text.
    if (t.empty() || t[0] == ';') return line;
    if (t[0] == '[') {
        // A '[' line without ']' stays Other, and text after ']' is ignored, so "[A] x" is section
        // A.
        size_t close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Section;
            line.name = std::string(trim(t.substr(1, close - 1)));
        }
        return line;
    }
    size_t eq = t.find('=');
    // A line without '=' stays Other, so findKey never matches it.
    if (eq == std::string_view::npos) return line;
    line.kind = Line::Entry;
    // The key is everything before the first '=', so "a=b=c" has key "a" and value "b=c".
    line.name = std::string(trim(t.substr(0, eq)));
    std::string_view v = trim(t.substr(eq + 1));
    // Matching quotes around a value are not part of it.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    line.value = std::string(v);
    return line;
}

void IniDocument::parse(std::string_view bytes) {
    lines_.clear();
    size_t start = 0;
    while (start < bytes.size()) {
        // Splits on LF only and drops a CR just before it, so CR LF and LF files parse the same.
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view raw = bytes.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        lines_.push_back(classify(std::string(raw)));
        // A final line break adds no empty line because the loop stops at the end, so "a\r\n"
        // gives one line while "a\n\nb" gives three.
        start = end + 1;
    }
}

std::string IniDocument::serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.raw;
        // Every line, the last one too, ends with CR LF, so a file read with LF breaks is written
        // back with CR LF.
        out += "\r\n";
    }
    return out;
}

size_t IniDocument::findSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && sameName(lines_[i].name, section)) return i;
    return std::string::npos;
}

size_t IniDocument::sectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return i;
}

size_t IniDocument::findKey(size_t header, std::string_view key) const {
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Entry && sameName(lines_[i].name, key)) return i;
    return std::string::npos;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    size_t header = findSection(section);
    if (header == std::string::npos) return std::nullopt;
    size_t at = findKey(header, key);
    if (at == std::string::npos) return std::nullopt;
    return lines_[at].value;
}

std::string IniDocument::read(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    std::optional<std::string> v = value(section, key);
    // A key that is present with an empty value returns "", not the default; only a missing
    // section or key gives the default.
    return v ? *v : std::string(defaultValue);
}

void IniDocument::write(std::string_view section, std::string_view key, std::string_view value) {
    std::string raw = std::string(key) + "=" + std::string(value);
    size_t header = findSection(section);
    if (header == std::string::npos) {
        // A missing section is appended at the very end, with the new key directly after it.
        lines_.push_back(classify("[" + std::string(section) + "]"));
        lines_.push_back(classify(std::move(raw)));
        return;
    }
    size_t at = findKey(header, key);
    if (at != std::string::npos) {
        // The line is rebuilt from the stored name, so the key keeps its existing spelling while
        // its old spacing and quoting give way to name=value.
        lines_[at] = classify(std::string(lines_[at].name) + "=" + std::string(value));
        return;
    }
    // New keys go after the section's last non-blank line.
    size_t insert = sectionEnd(header);
    while (insert > header + 1 && trim(lines_[insert - 1].raw).empty()) --insert;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), classify(std::move(raw)));
}

void IniDocument::removeKey(std::string_view section, std::string_view key) {
    size_t header = findSection(section);
    if (header == std::string::npos) return;
    size_t at = findKey(header, key);
    // Only the first matching line is erased, so a later duplicate remains and becomes the one
    // reads find.
    if (at != std::string::npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
}

void IniDocument::removeSection(std::string_view section) {
    size_t header = findSection(section);
    if (header == std::string::npos) return;
    // Erases the header and every line up to the next header, blank lines and comments included,
    // for the first section of that name only.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
}

std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> out;
    for (const Line& line : lines_)
        if (line.kind == Line::Section) out.push_back(line.name);
    return out;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> out;
    size_t header = findSection(section);
    if (header == std::string::npos) return out;
    size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Entry) out.push_back(lines_[i].name);
    return out;
}

}  // namespace qm
