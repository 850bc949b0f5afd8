#include "document/StatusLineStatistics.h"

#include "base/LineBreaks.h"
#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "editor/GbkCoverage.h"

namespace qm {
namespace {

// Character count by lead bytes (continuation bytes 80-BF do not start a character).
std::int64_t countCharacters(std::string_view utf8) {
    std::int64_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// CR LF, LF and a lone CR each end a line, as the widget counts them.
std::int64_t countLineBreaks(std::string_view text) {
    std::int64_t n = 0;
    for (size_t at = linebreaks::find(text); at != std::string_view::npos;
         at = linebreaks::find(text, at + linebreaks::lengthAt(text, at)))
        ++n;
    return n;
}

}  // namespace

std::string StatusLineStatistics::line() const {
    return ansiLiteral("字数(选中)：") + std::to_string(characters) + "(" + std::to_string(selectionUtf16) +
           ansiLiteral(") ， 字节数：") + std::to_string(ansiBytes) + "(" + std::to_string(selectionAnsiBytes) +
           ansiLiteral(") ， 行数：") + std::to_string(lines) + "(" + std::to_string(selectionLines) + ")";
}

bool StatusLineStatisticsTracker::refresh(EditorAccess& editor) {
    const std::string selection(editor.selectedTextUtf8());
    const std::int64_t utf8Length = editor.textLength();
    const auto selectionBytes = static_cast<std::int64_t>(selection.size());
    if (utf8Length == lastUtf8Length_ && selectionBytes == lastSelectionBytes_) return false;
    lastUtf8Length_ = utf8Length;
    lastSelectionBytes_ = selectionBytes;

    // The byte counts are the text's size as ANSI, counted on the Unicode
    // text itself; a character GBK lacks takes no byte there, as the shipped
    // strategy drops it.
    const GbkCoverage& gbk = GbkCoverage::instance();
    StatusLineStatistics next;
    next.characters = countCharacters(editor.wholeTextUtf8());
    next.selectionUtf16 = editor.selectionCharLength();
    next.ansiBytes = gbk.ansiLength(editor.wholeTextUtf8(), 0);
    next.selectionAnsiBytes = gbk.ansiLength(selection, 0);
    next.lines = editor.lineCount();
    next.selectionLines = countLineBreaks(selection) + 1;
    if (next == current_) return false;
    current_ = next;
    return true;
}

}  // namespace qm
