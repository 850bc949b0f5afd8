#pragma once
// "高级文本选择": follows the main editor's selection into a side editor —
// mirrored ("同步"), collected ("收集") or as a column over several lines
// ("列选择") — and writes the side editor back as a column ("<<导出").
// Columns and widths are UTF-16 code units of the document's UTF-8 text.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class EditorAccess;

class ColumnSelector {
public:
    enum class Mode { Sync, Collect, Column };
    static std::string_view modeCaption(Mode mode);         // "同步", "收集", "列选择"
    static Mode modeFromCaption(std::string_view caption);  // unknown: "同步"

    // The selection up to the end of its first line.
    static std::string_view firstLine(std::string_view selection);
    // "收集": the piece appended, after a blank line when `separate` and the side is not empty.
    static std::string collect(std::string_view side, std::string_view piece, bool separate);
    // "列选择": `width` characters of each line from `column`, joined with CR LF.
    static std::string column(const std::vector<std::string>& lines, long long column, long long width);
    // "<<导出" on one line: the `width` characters at `column` replaced.
    static std::string replaceColumn(std::string_view line, long long column, long long width,
                                     std::string_view replacement);
    // "窗口自适应": the side window's width for a text of `textWidth` pixels.
    static int fittedWidth(int textWidth, int mainWindowWidth);

    // ---- the window's state
    bool enabled = false;  // "启用"
    Mode mode = Mode::Sync;
    bool separate = false;      // "分隔"
    long long columnCount = 6;  // "列数:"
    std::string side;           // the side editor's text (UTF-8)

    // One run on the main editor's current selection (a release of the
    // left mouse button, or a change of "列数:"); false when nothing ran.
    bool run(EditorAccess& editor);
    // "<<导出": one change of the main editor.
    void exportTo(EditorAccess& editor) const;

private:
    struct Geometry {
        long long line = 0;    // 0-based line of the selection start
        long long column = 0;  // characters from the line start
        long long width = 0;   // characters of the first line of the selection
        long long lines = 0;   // "列数:" cut to the lines left in the document
    };
    Geometry geometry(EditorAccess& editor) const;
    static std::string lineText(EditorAccess& editor, long long line);
};

}  // namespace qm
