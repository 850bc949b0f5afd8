#pragma once
// Line breaks as a text has them. Files come with CR LF, LF or a lone CR
// (and now and then a mix); every tool that splits a text into lines takes
// all three, and puts lines back together with the text's own kind, so that
// a document's line breaks stay as the file has them. Works on bytes: CR and
// LF are never part of another character in UTF-8 or GBK.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm::linebreaks {

inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kLf = "\n";
inline constexpr std::string_view kCr = "\r";

// Length of the line break starting at `pos`: 2 for CR LF, 1 for LF or a
// lone CR, 0 when none starts there (or `pos` is past the end).
inline std::size_t lengthAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    if (text[pos] == '\n') return 1;
    if (text[pos] != '\r') return 0;
    return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// The first line break at or after `from`, or npos.
std::size_t find(std::string_view text, std::size_t from = 0);

// The kind of the text's first line break ("\r\n", "\n" or "\r"), or
// `fallback` when it has none.
std::string_view firstOf(std::string_view text, std::string_view fallback = kCrLf);

// The text holds line breaks of more than one kind.
bool mixed(std::string_view text);

// The first kind and whether others follow, for a text seen in pieces (a
// CR at the end of one piece and an LF at the start of the next are one CR LF).
class Survey {
public:
    void add(std::string_view piece);
    // The first line break's kind, or `fallback` when none was seen.
    std::string_view first(std::string_view fallback = kCrLf) const;
    bool mixed() const;
    bool any() const { return !first_.empty() || pendingCr_; }

private:
    void record(std::string_view kind);

    std::string_view first_;
    bool mixed_ = false;
    bool pendingCr_ = false;  // the last piece ended in CR
};

// Lines split at every CR LF, LF and lone CR; the empty text is one empty
// line and a text ending in a line break ends with an empty line.
std::vector<std::string_view> split(std::string_view text);

// A text as lines to work on: its line break kind, and whether it ended
// with one, which is not a line of its own ("a\nb\n" is the lines a and b
// with a final "\n"), so that sorting or numbering lines keeps the final
// line break at the end instead of making an empty line of it.
struct Lines {
    std::vector<std::string_view> lines;
    std::string_view lineBreak = kCrLf;
    bool finalBreak = false;
};
Lines linesOf(std::string_view text, std::string_view fallback = kCrLf);

// Lines joined by `lineBreak` (none after the last).
template <typename Range>
std::string join(const Range& lines, std::string_view lineBreak) {
    std::size_t size = 0;
    for (const auto& line : lines) size += std::string_view(line).size() + lineBreak.size();
    std::string out;
    out.reserve(size);
    bool first = true;
    for (const auto& line : lines) {
        if (!first) out += lineBreak;
        out += line;
        first = false;
    }
    return out;
}

// Lines joined in the shape of `shape`: its line break between them and
// after the last when it had a final one.
template <typename Range>
std::string joinAs(const Range& lines, const Lines& shape) {
    std::string out = join(lines, shape.lineBreak);
    if (shape.finalBreak) out += shape.lineBreak;
    return out;
}

// Every line break of the text made `lineBreak`.
std::string convert(std::string_view text, std::string_view lineBreak);

}  // namespace qm::linebreaks
