#pragma once
// The rich text of plug-in descriptions (PI_<id>.Rtf) and of the built-in
// extensions' detail texts: RTF files read into runs of formatted text,
// runs written back as RTF, and runs as HTML for the window's text view.
// Only what a description uses is kept: bold, italic, underline, colour,
// size, paragraphs and tabs; pictures, tables and fields' instructions are
// skipped. Text that is not RTF at all is taken as plain Ansi text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct RichTextRun {
    std::string text;  // UTF-8; "\n" ends a paragraph
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<std::uint32_t> colour;  // 0xRRGGBB; none: the view's colour
    int halfPoints = 0;                   // font size in half points; 0: the view's size

    bool sameFormat(const RichTextRun& other) const {
        return bold == other.bold && italic == other.italic && underline == other.underline && colour == other.colour &&
               halfPoints == other.halfPoints;
    }
    bool operator==(const RichTextRun&) const = default;
};

std::vector<RichTextRun> readRtf(std::string_view bytes);
std::string writeRtf(const std::vector<RichTextRun>& runs);
// An HTML fragment for a text view: a <span> per run, <br> between paragraphs.
std::string richTextToHtml(const std::vector<RichTextRun>& runs);

// Appends text in a format, joining it to the last run when the format is the same.
void appendRun(std::vector<RichTextRun>& runs, std::string_view utf8, const RichTextRun& format);

}  // namespace qm
