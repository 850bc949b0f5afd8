#include "extensions/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "codec/TextCodec.h"

namespace qm {
namespace {

// Font character sets of RTF to the code pages the codec knows.
int codePageOfCharset(int charset, int documentCodePage) {
    // A charset not listed here returns documentCodePage. The font-table caller passes -1, so such
    // a font is stored with -1, and flush passes over non-positive entries and falls back to the
    // document code page.
    switch (charset) {
        case 0:
        case 2:
            return 28591;  // Western (ISO-8859-1 stands in for 1252)
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 10002;  // Big5
        default:
            return documentCodePage;
    }
}

// RTF code page numbers to the codec's: Big5 goes by its own number there.
int codecCodePage(int rtfCodePage) {
    // Used for both \ansicpg and \cpg: 950 becomes 10002, and every other number passes unchanged.
    return rtfCodePage == 950 ? 10002 : rtfCodePage;
}

// Groups whose content is no text of the document.
const std::set<std::string, std::less<>>& skippedDestinations() {
    // std::less<> lets count look up the control word's string_view without building a
    // std::string.
    static const std::set<std::string, std::less<>> names = {"stylesheet",
                                                             "info",
                                                             "pict",
                                                             "header",
                                                             "footer",
                                                             "headerl",
                                                             "headerr",
                                                             "headerf",
                                                             "footerl",
                                                             "footerr",
                                                             "footerf",
                                                             "object",
                                                             "listtable",
                                                             "listoverridetable",
                                                             "rsidtbl",
                                                             "generator",
                                                             "xmlnstbl",
                                                             "themedata",
                                                             "colorschememapping",
                                                             "latentstyles",
                                                             "datastore",
                                                             "fldinst",
                                                             "filetbl",
                                                             "revtbl",
                                                             "pgdsctbl",
                                                             "listtext",
                                                             "pntext",
                                                             "pntxta",
                                                             "pntxtb",
                                                             "footnote",
                                                             "nonshppict",
                                                             "shppict",
                                                             "bkmkstart",
                                                             "bkmkend",
                                                             "field-instruction-placeholder"};
    return names;
}

class RtfReader {
public:
    explicit RtfReader(std::string_view in) : in_(in) {}

    std::vector<RichTextRun> read() {
        while (pos_ < in_.size()) {
            char c = in_[pos_++];
            if (c == '{') {
                // Pending bytes are decoded before the group changes, so they use the font that
                // was in force when they were read.
                flush();
                stack_.push_back(state_);
            } else if (c == '}') {
                flush();
                // A font entry left open when its group closes is ended here as well as at ';'.
                if (state_.destination == Destination::FontTable) endFont();
                // The '}' that closes the outermost group ends reading; any bytes after it are
                // ignored.
                if (stack_.empty()) break;
                state_ = stack_.back();
                stack_.pop_back();
            } else if (c == '\\') {
                control();
            } else if (c == '\r' || c == '\n') {
                // Line breaks of the file are not text.
            } else {
                character(static_cast<unsigned char>(c));
            }
        }
        // Text after the last group, or in input without a closing brace, still reaches the runs.
        flush();
        return std::move(runs_);
    }

private:
    enum class Destination { Text, FontTable, ColourTable, Skip };
    // Everything here is saved at '{' and restored at '}', so a change made inside a group ends
    // with it.
    struct State {
        Destination destination = Destination::Text;
        RichTextRun format;
        int colourIndex = 0;
        // -1 until a \f word selects a font.
        int font = -1;
        int unicodeSkip = 1;
    };

    // A backslash followed by a non-letter is a control symbol. Otherwise the letters form the
    // word, an optional signed number forms the parameter, and one following blank is taken as the
    // delimiter.
    void control() {
        if (pos_ >= in_.size()) return;
        char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c);
            return;
        }
        size_t start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        std::string_view word = in_.substr(start, pos_ - start);
        std::optional<long> parameter;
        size_t digits = pos_;
        if (pos_ < in_.size() && in_[pos_] == '-') ++pos_;
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        // "\b0" gives parameter 0 and "\fs24" gives 24. A '-' with no digit after it is not a
        // parameter: pos_ goes back so the '-' is read as text.
        if (pos_ > digits && !(pos_ == digits + 1 && in_[digits] == '-'))
            parameter = std::strtol(std::string(in_.substr(digits, pos_ - digits)).c_str(), nullptr, 10);
        else
            pos_ = digits;
        // Only one blank belongs to the control word; any further blanks are text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        controlWord(word, parameter);
    }

    void symbol(char c) {
        switch (c) {
            // One byte goes into pending_, so a double-byte character written as two \'hh escapes
            // is decoded as one. With fewer than two characters left, nothing is added.
            case '\'': {
                if (pos_ + 2 > in_.size()) return;
                unsigned value = 0;
                std::sscanf(std::string(in_.substr(pos_, 2)).c_str(), "%2x", &value);
                pos_ += 2;
                character(static_cast<unsigned char>(value));
                return;
            }
            case '*':
                // Marks only the current group as skipped, since state_ is restored at its '}'.
                state_.destination = Destination::Skip;
                return;
            case '~':
                text("\xC2\xA0");
                return;
            case '_':
                text("-");
                return;
            case '-':
                return;  // optional hyphen
            // A backslash before a line break of the file is a paragraph break.
            case '\r':
            case '\n':
                text("\n");
                return;
            default:
                character(static_cast<unsigned char>(c));
                return;  // \\ \{ \}
        }
    }

    // A word without a parameter counts as 1, so "\b" turns bold on. Table and skip words are
    // checked first and switch the current group whatever it was. Words inside a Skip group are
    // dropped.
    void controlWord(std::string_view word, std::optional<long> parameter) {
        long n = parameter.value_or(1);
        if (word == "fonttbl") {
            state_.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            state_.destination = Destination::ColourTable;
            // A second colour table replaces the first.
            colours_.clear();
        } else if (skippedDestinations().count(word)) {
            state_.destination = Destination::Skip;
        } else if (state_.destination == Destination::FontTable) {
            if (word == "f") tableFont_ = static_cast<int>(n);
            if (word == "fcharset") fontCodePages_[tableFont_] = codePageOfCharset(static_cast<int>(n), -1);
            // \cpg after \fcharset in the same entry wins, because it writes the same key later.
            if (word == "cpg") fontCodePages_[tableFont_] = codecCodePage(static_cast<int>(n));
        } else if (state_.destination == Destination::ColourTable) {
            if (word == "red") red_ = static_cast<int>(n);
            if (word == "green") green_ = static_cast<int>(n);
            if (word == "blue") blue_ = static_cast<int>(n);
            // Any control word in the table marks the entry as set. A ';' with no word before it
            // gives no colour.
            colourSet_ = true;
        } else if (state_.destination == Destination::Text) {
            textWord(word, parameter, n);
        }
    }

    void textWord(std::string_view word, std::optional<long> parameter, long n) {
        RichTextRun& f = state_.format;
        // Paragraph, line, section and page breaks all become one "\n".
        if (word == "par" || word == "line" || word == "sect" || word == "page")
            text("\n");
        else if (word == "tab")
            text("\t");
        else if (word == "b")
            setFormat(f.bold, n != 0);
        else if (word == "i")
            setFormat(f.italic, n != 0);
        else if (word == "ul")
            setFormat(f.underline, n != 0);
        else if (word == "ulnone")
            setFormat(f.underline, false);
        else if (word == "fs")
            setFormatSize(static_cast<int>(n));
        else if (word == "cf")
            setColour(static_cast<int>(n));
        else if (word == "plain") {
            // \plain resets the format and colour but keeps the current font.
            flush();
            f = RichTextRun{};
            state_.colourIndex = 0;
        } else if (word == "f") {
            // Pending bytes are flushed before the switch, so they decode in the old font's code
            // page.
            flush();
            state_.font = static_cast<int>(n);
        } else if (word == "ansicpg")
            documentCodePage_ = codecCodePage(static_cast<int>(n));
        else if (word == "uc")
            state_.unicodeSkip = static_cast<int>(n);
        else if (word == "u" && parameter)
            unicode(*parameter);
        else if (word == "emdash")
            text("\xE2\x80\x94");
        else if (word == "endash")
            text("\xE2\x80\x93");
        else if (word == "bullet")
            text("\xE2\x80\xA2");
        else if (word == "lquote")
            text("\xE2\x80\x98");
        else if (word == "rquote")
            text("\xE2\x80\x99");
        else if (word == "ldblquote")
            text("\xE2\x80\x9C");
        else if (word == "rdblquote")
            text("\xE2\x80\x9D");
    }

    // Setting a flag to the value it already has does not flush, so a repeated \b does not split a
    // run.
    void setFormat(bool& field, bool value) {
        if (field == value) return;
        flush();
        field = value;
    }
    void setFormatSize(int halfPoints) {
        flush();
        state_.format.halfPoints = halfPoints;
    }
    // Index 0, a negative index or one past the table gives no colour; indices count entries from
    // the table's first ';'.
    void setColour(int index) {
        flush();
        state_.colourIndex = index;
        state_.format.colour = index > 0 && index < static_cast<int>(colours_.size()) ? colours_[index] : std::nullopt;
    }

    void unicode(long value) {
        if (value < 0) value += 65536;
        flush();
        unsigned code = static_cast<unsigned>(value);
        if (code >= 0xD800 && code <= 0xDBFF) {
            highSurrogate_ = code;
        } else {
            if (code >= 0xDC00 && code <= 0xDFFF && highSurrogate_)
                code = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (code - 0xDC00);
            highSurrogate_ = 0;
            text(utf8Of(code));
        }
        skip_ = state_.unicodeSkip;
    }

    // One byte of text (literal or \'hh) in the current font's code page.
    void character(unsigned char byte) {
        if (state_.destination == Destination::FontTable) {
            // Font names are not text; ';' closes the entry, so later table words do not attach to
            // this font.
            if (byte == ';') endFont();
            return;
        }
        if (state_.destination == Destination::ColourTable) {
            if (byte == ';') {
                // "\red255\green0\blue0;" pushes 0xFF0000. The leading ';' of "{\colortbl ;"
                // pushes no colour at index 0, which \cf0 and setColour treat as automatic.
                colours_.push_back(colourSet_ ? std::optional<std::uint32_t>((red_ << 16) | (green_ << 8) | blue_)
                                              : std::nullopt);
                red_ = green_ = blue_ = 0;
                colourSet_ = false;
            }
            return;
        }
        if (state_.destination != Destination::Text) return;
        // skip_ counts only bytes that would otherwise become text.
        if (skip_ > 0) {
            --skip_;
            return;
        }
        pending_.push_back(static_cast<char>(byte));
    }

    // -1 means no font-table entry is open.
    void endFont() { tableFont_ = -1; }

    // Text that is already UTF-8 bypasses decoding; flushing first keeps it after the bytes read
    // before it.
    void text(std::string_view utf8) {
        if (state_.destination != Destination::Text) return;
        flush();
        appendRun(runs_, utf8, state_.format);
    }

    // Bytes collected from the text are decoded together, so that the two
    // bytes of a double-byte character written as \'hh\'hh stay one character.
    void flush() {
        if (pending_.empty()) return;
        // The document code page stays 936 until \ansicpg changes it. A font with a positive code
        // page in the table overrides it.
        int codePage = documentCodePage_;
        if (auto font = fontCodePages_.find(state_.font); font != fontCodePages_.end() && font->second > 0)
            codePage = font->second;
        std::string utf8 =
            TextCodec::convert(pending_, TextEncoding::Ansi, TextEncoding::Utf8, codePage, codePage, CodecPolicy{})
                .bytes;
        pending_.clear();
        // The decoded bytes pass through stripBom before they are appended.
        appendRun(runs_, TextCodec::stripBom(utf8), state_.format);
    }

    // Encodes one code point as UTF-8. 0x4E2D takes the three-byte branch: E4 B8 AD. 0x1F600 takes
    // the four-byte branch.
    static std::string utf8Of(unsigned code) {
        std::string out;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return out;
    }

    // A view of the caller's bytes, so they must outlive read(); readRtf reads with the reader at
    // once.
    std::string_view in_;
    size_t pos_ = 0;
    State state_;
    std::vector<State> stack_;
    std::vector<RichTextRun> runs_;
    std::string pending_;
    int skip_ = 0;
    unsigned highSurrogate_ = 0;
    int documentCodePage_ = 936;
    // Font number to codec code page, filled from the font table and consulted by flush.
    std::map<int, int> fontCodePages_;
    int tableFont_ = -1;
    // Colour table entries in order; an entry with no colour words is nullopt.
    std::vector<std::optional<std::uint32_t>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;
};

// The next code point of UTF-8 text (U+FFFD for a broken sequence).
unsigned nextCodePoint(std::string_view s, size_t& i) {
    // The lead byte gives the number of continuation bytes. A stray continuation byte as lead
    // gives U+FFFD. A broken sequence also gives U+FFFD without consuming the offending byte, so
    // the next call starts on it; "\xE4\xB8" at the end of the text gives U+FFFD.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0x80 && extra == 0) return 0xFFFD;
    unsigned code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return code;
}

void writeUnicode(std::string& out, unsigned code) {
    auto one = [&](unsigned unit) {
        out += "\\u" + std::to_string(unit >= 0x8000 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit)) + "?";
    };
    if (code >= 0x10000) {
        code -= 0x10000;
        one(0xD800 + (code >> 10));
        one(0xDC00 + (code & 0x3FF));
    } else {
        one(code);
    }
}

// 0x1E90FF gives "#1e90ff". The mask keeps six digits, and the buffer holds '#', six digits and
// the terminating NUL.
std::string hexColour(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xFFFFFF);
    return buffer;
}

}  // namespace

// Empty text adds nothing. Text in the format of the last run extends that run, so neighbouring
// runs always differ in format.
void appendRun(std::vector<RichTextRun>& runs, std::string_view utf8, const RichTextRun& format) {
    if (utf8.empty()) return;
    if (!runs.empty() && runs.back().sameFormat(format)) {
        runs.back().text.append(utf8);
        return;
    }
    RichTextRun run = format;
    run.text.assign(utf8);
    runs.push_back(std::move(run));
}

// Input without the RTF signature is taken as Ansi text and becomes a single unformatted run.
std::vector<RichTextRun> readRtf(std::string_view bytes) {
    if (!bytes.starts_with("{\\rtf")) {
        std::vector<RichTextRun> runs;
        appendRun(runs, ansiToUtf8(bytes), RichTextRun{});
        return runs;
    }
    return RtfReader(bytes).read();
}

// Colours are collected without duplicates in order of first use; a run's \cf refers to that
// position.
std::string writeRtf(const std::vector<RichTextRun>& runs) {
    std::vector<std::uint32_t> colours;
    for (const RichTextRun& run : runs)
        if (run.colour && std::find(colours.begin(), colours.end(), *run.colour) == colours.end())
            colours.push_back(*run.colour);

    // The font's name is 宋体 in GBK, as \'hh so that the file stays 7-bit.
    std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n";
    if (!colours.empty()) {
        out += "{\\colortbl ;";
        for (std::uint32_t c : colours)
            out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string(c & 0xFF) + ";";
        out += "}\r\n";
    }
    out += "\\uc1\\pard\\f0 ";
    for (const RichTextRun& run : runs) {
        std::string format;
        if (run.bold) format += "\\b";
        if (run.italic) format += "\\i";
        if (run.underline) format += "\\ul";
        if (run.colour)
            format +=
                "\\cf" + std::to_string(std::find(colours.begin(), colours.end(), *run.colour) - colours.begin() + 1);
        // A size of 0 or less writes no \fs, and the reader's default size stays in force.
        if (run.halfPoints > 0) format += "\\fs" + std::to_string(run.halfPoints);
        // The blank ends the last control word; without one it would be text.
        out += "{" + format + (format.empty() ? "" : " ");
        const std::string& t = run.text;
        for (size_t i = 0; i < t.size();) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            if (c >= 0x80) {
                writeUnicode(out, nextCodePoint(t, i));
                continue;
            }
            ++i;
            // Backslash and braces are escaped so they are read back as text and not as RTF
            // syntax.
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\n') {
                // The CR LF after \par only breaks the file's lines; readers ignore line breaks as
                // text.
                out += "\\par\r\n";
            } else if (c == '\t') {
                out += "\\tab ";
            } else if (c >= 0x20) {
                out += static_cast<char>(c);
            }
        }
        // Each run is its own group, so its formatting ends at '}' and the next run starts again
        // from the state set after \pard\f0.
        out += "}";
    }
    out += "\r\n}\r\n";
    return out;
}

std::string richTextToHtml(const std::vector<RichTextRun>& runs) {
    // pre-wrap keeps runs of spaces and tabs as they are in the text.
    std::string html = "<div style=\"white-space:pre-wrap\">";
    for (const RichTextRun& run : runs) {
        std::string style;
        if (run.bold) style += "font-weight:bold;";
        if (run.italic) style += "font-style:italic;";
        if (run.underline) style += "text-decoration:underline;";
        if (run.colour) style += "color:" + hexColour(*run.colour) + ";";
        // Half-points are halved with integer division: 21 gives 10pt.
        if (run.halfPoints > 0) style += "font-size:" + std::to_string(run.halfPoints / 2) + "pt;";
        html += style.empty() ? "<span>" : "<span style=\"" + style + "\">";
        // Escaping works byte by byte; the bytes of non-ASCII UTF-8 characters pass through
        // unchanged.
        for (char c : run.text) {
            switch (c) {
                case '&':
                    html += "&amp;";
                    break;
                case '<':
                    html += "&lt;";
                    break;
                case '>':
                    html += "&gt;";
                    break;
                case '"':
                    html += "&quot;";
                    break;
                case '\n':
                    html += "<br>";
                    break;
                default:
                    html += c;
            }
        }
        html += "</span>";
    }
    return html + "</div>";
}

}  // namespace qm
