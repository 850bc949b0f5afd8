/*
 * Works out what the side editor of the advanced text selection shows and what "<<导出" writes back.
 * The static helpers cut strings in UTF-16 units through ICU strings. geometry turns the main
 * editor's current selection into a start line, column, width and line count, and run and exportTo
 * use it to read or rewrite those lines through EditorAccess. Both recompute the geometry when
 * called, so each acts on whatever is selected at that moment.
 */
#include "tools/ColumnSelector.h"

#include <algorithm>

#include "editor/EditorAccess.h"
#include "tools/ToolText.h"

namespace qm {

using tooltext::toUnicode;
using tooltext::toUtf8;

std::string_view ColumnSelector::modeCaption(Mode mode) {
    switch (mode) {
        case Mode::Sync:
            return "同步";
        case Mode::Collect:
            return "收集";
        case Mode::Column:
            return "列选择";
    }
    return "同步";
}

ColumnSelector::Mode ColumnSelector::modeFromCaption(std::string_view caption) {
    if (caption == "收集") return Mode::Collect;
    if (caption == "列选择") return Mode::Column;
    return Mode::Sync;
}

// Cuts at whichever of CR or LF comes first. When neither occurs, both finds give npos and the
// whole selection is kept: "ab\r\ncd" gives "ab", and "abc" stays "abc".
std::string_view ColumnSelector::firstLine(std::string_view selection) {
    return selection.substr(0, std::min(selection.find('\r'), selection.find('\n')));
}

std::string ColumnSelector::collect(std::string_view side, std::string_view piece, bool separate) {
    std::string out(side);
    if (separate && !side.empty()) out += "\r\n\r\n";
    out += piece;
    return out;
}

namespace {

// [column, column + width) of the line as whole characters.
std::pair<int32_t, int32_t> span(const icu::UnicodeString& line, long long column, long long width) {
    // A negative width counts as 0, and end is raised to begin, so the span is never reversed and
    // end - begin is never negative.
    const int32_t begin = tooltext::wholeCharacterIndex(line, column);
    const int32_t end = tooltext::wholeCharacterIndex(line, column + std::max(0LL, width));
    return {begin, std::max(begin, end)};
}

}  // namespace

std::string ColumnSelector::column(const std::vector<std::string>& lines, long long column, long long width) {
    std::vector<std::string> pieces;
    for (const std::string& line : lines) {
        const icu::UnicodeString u = toUnicode(line);
        const auto [begin, end] = span(u, column, width);
        pieces.push_back(toUtf8(icu::UnicodeString(u, begin, end - begin)));
    }
    return tooltext::joinLines(pieces);
}

std::string ColumnSelector::replaceColumn(std::string_view line, long long column, long long width,
                                          std::string_view replacement) {
    const icu::UnicodeString u = toUnicode(line);
    const auto [begin, end] = span(u, column, width);
    return toUtf8(icu::UnicodeString(u, 0, begin)) + std::string(replacement) + toUtf8(icu::UnicodeString(u, end));
}

int ColumnSelector::fittedWidth(int textWidth, int mainWindowWidth) {
    // The cap is 70% of the main window, and the text's width plus 125 is used only when the cap
    // exceeds that width by more than 150. For example, a window of 1000 gives a share of 700; a
    // text of 400 gives 700 > 550, so 525, while a text of 600 gives 700 > 750, which is false, so
    // 700.
    const int share = static_cast<int>(mainWindowWidth * 0.7);
    return share > textWidth + 150 ? textWidth + 125 : share;
}

std::string ColumnSelector::lineText(EditorAccess& editor, long long line) {
    const EditorPos start = editor.posFromLine(static_cast<LineNumber>(line));
    // The line runs to the start of the next line, or to the end of the text for the last line.
    // Trailing CR and LF bytes are then stripped, so the result never holds the line ending.
    const EditorPos end =
        line + 1 < editor.lineCount() ? editor.posFromLine(static_cast<LineNumber>(line + 1)) : editor.textLength();
    std::string text(editor.rangeUtf8(start, end));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

ColumnSelector::Geometry ColumnSelector::geometry(EditorAccess& editor) const {
    Geometry g;
    const EditorPos start = editor.selectionStartPos();
    g.line = editor.lineFromPos(start);
    const EditorPos lineStart = editor.posFromLine(static_cast<LineNumber>(g.line));
    g.column = tooltext::utf16Length(editor.rangeUtf8(lineStart, start));
    g.width = tooltext::utf16Length(firstLine(editor.selectedTextUtf8()));
    // The count is held between 0 and the number of lines from the selection's line to the end of
    // the document.
    g.lines = std::clamp<long long>(columnCount, 0, editor.lineCount() - g.line);
    return g;
}

bool ColumnSelector::run(EditorAccess& editor) {
    if (!enabled) return false;
    const std::string selection(firstLine(editor.selectedTextUtf8()));
    switch (mode) {
        case Mode::Sync:
            side = selection;
            return true;
        case Mode::Collect:
            side = collect(side, selection, separate);
            return true;
        case Mode::Column: {
            // The side is cleared first, so an empty selection leaves it empty rather than showing
            // the previous column.
            side.clear();
            if (selection.empty()) return true;
            const Geometry g = geometry(editor);
            std::vector<std::string> lines;
            for (long long i = 0; i < g.lines; ++i) lines.push_back(lineText(editor, g.line + i));
            side = column(lines, g.column, g.width);
            return true;
        }
    }
    return false;
}

void ColumnSelector::exportTo(EditorAccess& editor) const {
    const Geometry g = geometry(editor);
    if (g.lines <= 0) return;
    const std::vector<std::string_view> replacements = tooltext::splitLines(side);
    // All new lines are computed while the document is still unchanged, because the positions from
    // posFromLine and lineText hold only until the replacement.
    std::vector<std::string> lines;
    for (long long i = 0; i < g.lines; ++i) {
        // A line beyond the side's line count gets an empty replacement, which removes its span.
        const std::string_view replacement =
            static_cast<size_t>(i) < replacements.size() ? replacements[static_cast<size_t>(i)] : std::string_view();
        lines.push_back(replaceColumn(lineText(editor, g.line + i), g.column, g.width, replacement));
    }
    // The block of lines is replaced as one change, line ends left as they are.
    const EditorPos blockStart = editor.posFromLine(static_cast<LineNumber>(g.line));
    const long long lastLine = g.line + g.lines - 1;
    const EditorPos lastStart = editor.posFromLine(static_cast<LineNumber>(lastLine));
    const EditorPos blockEnd = lastStart + static_cast<EditorPos>(lineText(editor, lastLine).size());
    std::string block;
    for (long long i = 0; i < g.lines; ++i) {
        if (i > 0) {
            // The line end that the document has after line i-1.
            const EditorPos end = editor.posFromLine(static_cast<LineNumber>(g.line + i - 1)) +
                                  static_cast<EditorPos>(lineText(editor, g.line + i - 1).size());
            // The ending is copied rather than written as CR LF, so LF or mixed endings stay as
            // the document had them.
            block += editor.rangeUtf8(end, editor.posFromLine(static_cast<LineNumber>(g.line + i)));
        }
        block += lines[static_cast<size_t>(i)];
    }
    editor.selectRange(blockStart, blockEnd);
    editor.replaceSelectionUtf8(block);
}

}  // namespace qm
