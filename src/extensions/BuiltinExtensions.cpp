/*
 * Holds the fixed table of the nineteen built-in tools and turns one entry into what the extension
 * library shows for it: the name and short description converted from the table's UTF-8 to Ansi,
 * the detail as RTF with a bold title, an about text with CR LF line ends, and a 16x16 XPM badge
 * drawn from the entry's colour.
 */
#include "extensions/BuiltinExtensions.h"

#include <cstdio>

#include "codec/TextCodec.h"
#include "extensions/RichText.h"

namespace qm {

const std::array<BuiltinExtension, 19>& builtinExtensions() {
    // Rows are in ID order from 1001 to 1019, which findBuiltin relies on to index by ID; the
    // function-local static builds the table once, on first use.
    static const std::array<BuiltinExtension, 19> table{{
        {1001, "定时保存", "定时保存正在编辑的文件", "按设定的间隔自动保存正在编辑的文档，并显示倒计时。",
         "document-save", 0x2E7D32},
        {1002, "拖放文件转换", "拖放文件到窗口以转换文本编码", "把文件拖放到窗口中，即可转换它们的文本编码。",
         "document-import", 0x1565C0},
        {1003, "文本计算器", "计算文本中的数学算式",
         "计算文本中的数学算式。此组件需另行下载，放在 PlugIns\\文本计算器 目录中。", "accessories-calculator",
         0x6A1B9A},
        {1004, "电脑信息获取", "把电脑信息以文本形式显示", "收集系统、硬件与进程信息，以文本形式显示。", "computer",
         0x455A64},
        {1005, "vB27码转换", "批处理代码转换成vB27形式", "把批处理代码转换成 vB27 形式。", "text-x-script", 0x8D6E63},
        {1006, "Zerva库", "整理、记录、归档、收藏文本", "打开 Zerva 库：整理、记录、归档、收藏文本，按标签和星级查找。",
         "folder-documents", 0xC62828},
        {1007, "正则向导", "易用的正则编辑器", "编写、测试正则表达式，并把结果导出到编辑器。", "edit-find-replace",
         0x00838F},
        {1008, "批处理加密", "加密批处理(.Bat)文件", "对编辑器中的批处理代码进行加密处理。", "dialog-password",
         0x37474F},
        {1009, "小便签", "置顶的简易编辑窗口", "一个总在最前的小窗口，可分页记下零散文字。", "accessories-text-editor",
         0xF9A825},
        {1010, "文件拖放替换", "通过拖放简单的替换文件",
         "先把要被替换的文件拖放到左边，再把另一个文件拖放到右边，左边的文件即换成右边文件的内容。",
         "edit-find-replace", 0xEF6C00},
        {1011, "文本编码预览", "同时以多种编码格式预览文本",
         "以 ANSI、UTF-8、Unicode、Unicode BE 同时预览文件，并可批量转换编码。", "document-preview", 0x283593},
        {1012, "定位", "快速定位到文本特定位置", "按标记、段落、编号或章节快速定位到文本中的位置。", "go-jump",
         0x2E7D32},
        {1013, "内码转换", "日文、繁中、中文内码之间转换", "在 GBK、BIG5 与 Shift-JIS 之间转换编辑器中的文本。",
         "preferences-desktop-locale", 0xAD1457},
        {1014, "正则信息提取", "在文本中提取各种信息，如电话、网址", "用正则表达式从文本中提取电话、网址、邮箱等信息。",
         "edit-find", 0x0277BD},
        {1015, "自动滚屏", "自动滚动文本内容，方便阅读", "按可调的速度自动滚动编辑器中的文本，方便阅读。", "go-down",
         0x558B2F},
        {1016, "文件批量处理", "对多个文件进行文本替换、合并、分割处理", "对多个文件批量进行文本替换、合并与分割。",
         "folder", 0x4E342E},
        {1017, "高级文本选择", "对选择的文本进行单独操作", "按列或按条件选择文本，并对选中的部分单独操作。",
         "edit-select-all", 0x5E35B1},
        {1018, "简易代码着色", "对代码进行简单的高亮着色", "为代码选择语言与配色，进行简单的高亮着色。",
         "applications-development", 0x00695C},
        {1019, "字符动画播放器", "播放与转换字符动画", "播放由文本帧组成的字符动画，并可把图片和视频转换成字符动画。",
         "media-playback-start", 0xD84315},
    }};
    return table;
}

const BuiltinExtension* findBuiltin(int id) {
    if (id < kFirstBuiltinId || id > kLastBuiltinId) return nullptr;
    // The row index is the ID minus 1001, so 1006 gives row 5; the range check above keeps the
    // index inside the nineteen rows.
    return &builtinExtensions()[static_cast<size_t>(id - kFirstBuiltinId)];
}

std::string builtinName(const BuiltinExtension& e) {
    return utf8ToAnsi(e.name);
}

std::string builtinShortDescription(const BuiltinExtension& e) {
    return utf8ToAnsi(e.shortDescription);
}

std::string builtinDetail(const BuiltinExtension& e) {
    RichTextRun title;
    title.bold = true;
    // RTF sizes are in half points, so 24 makes the title 12 points.
    title.halfPoints = 24;
    std::vector<RichTextRun> runs;
    appendRun(runs, std::string(e.name) + "\n", title);
    appendRun(runs, std::string(e.shortDescription) + "\n\n" + e.detail, RichTextRun{});
    return writeRtf(runs);
}

std::string builtinAbout(const BuiltinExtension& e) {
    std::string about = builtinName(e) + "  ID:" + std::to_string(e.id) + "\r\n";
    if (e.id == 1006 || e.id == 1007) about += "Quillmere\r\n";
    return about + "\r\nQuilmire Plug In.";
}

std::string builtinIcon(const BuiltinExtension& e) {
    char fill[8];
    char edge[8];
    // "#" and six hex digits plus the terminating zero fill the eight-byte buffers exactly; the
    // mask keeps the value to six digits.
    std::snprintf(fill, sizeof fill, "#%06X", e.colour & 0xFFFFFF);
    // The edge is the fill at two thirds of its brightness.
    unsigned r = (e.colour >> 16 & 0xFF) * 2 / 3, g = (e.colour >> 8 & 0xFF) * 2 / 3, b = (e.colour & 0xFF) * 2 / 3;
    // Each channel is at most 255*2/3 = 170, so two hex digits suffice; for 0x2E7D32 the edge is
    // #1E5321.
    std::snprintf(edge, sizeof edge, "#%02X%02X%02X", r, g, b);
    // XPM header: 16 by 16 pixels, four colours, one character per pixel; space is transparent,
    // '.' the fill, '+' the edge and 'o' white.
    std::string xpm = "/* XPM */\nstatic const char* badge[] = {\n\"16 16 4 1\",\n\"  c None\",\n\". c ";
    xpm += std::string(fill) + "\",\n\"+ c " + edge + "\",\n\"o c #FFFFFF\",\n";
    for (int y = 0; y < 16; ++y) {
        std::string row;
        for (int x = 0; x < 16; ++x) {
            // dx and dy count pixels outward from the centre, 0 for the two middle columns or rows
            // and 7 at the outer ones.
            int dx = x < 8 ? 7 - x : x - 8, dy = y < 8 ? 7 - y : y - 8;
            bool corner = dx + dy > 12;  // cut corners make the square a badge
            // Pixels where dx+dy is 12, such as x 2 at y 0, trace each cut corner's diagonal; the
            // corner test comes first, so x 0 at y 0, where the sum is 14, stays transparent.
            bool border = x == 0 || y == 0 || x == 15 || y == 15 || dx + dy == 12;
            // The white mark is the top, bottom and left sides of the square spanning 5 to 10,
            // open on the right.
            bool mark = y >= 5 && y <= 10 && x >= 5 && x <= 10 && (y == 5 || y == 10 || x == 5);
            row += corner ? ' ' : border ? '+' : mark ? 'o' : '.';
        }
        xpm += "\"" + row + (y == 15 ? "\"\n" : "\",\n");
    }
    return xpm + "};\n";
}

}  // namespace qm
