#!/usr/bin/env python3
"""Writes the default UserData folder (defaults/UserData) that the program
carries and unpacks on its first start.

Source: the program's own design data, written here; no outside source.
SetMe.txt is not written here: it is the shipped settings file kept as it is,
and the default text colour scheme takes its sixteen values from it.

The program's own text files are GBK without a byte-order mark and with
CR LF line ends; the code-colouring XML files are GB2312 (a subset of GBK);
the style sheets and rich-text files are plain ASCII. Icons are 16x16 ICO
files with 32-bit pixels drawn from the small glyphs below. Empty folders
hold a ".keep" file for git, which the packer leaves out.

Run it again after changing anything below; the output is committed.
"""

import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "defaults" / "UserData"


# ---------------------------------------------------------------- writing

def crlf(text):
    """Line ends of `text` (written with \\n) as CR LF."""
    assert "\r" not in text
    return text.replace("\n", "\r\n")


def write_bytes(rel, data):
    path = OUT / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


def write_text(rel, text, encoding="gbk"):
    write_bytes(rel, crlf(text).encode(encoding))


def ini(sections):
    """sections: [(name, [line, ...])]; a line is "key=value" or a bare text."""
    out = []
    for name, lines in sections:
        out.append("[%s]" % name)
        out.extend(lines)
    return "\n".join(out) + "\n"


def numbered(first, last):
    return ["%d=" % i for i in range(first, last + 1)]


def rgb(hex_colour):
    """'#RRGGBB' as a decimal COLORREF (0x00BBGGRR)."""
    value = int(hex_colour.lstrip("#"), 16)
    r, g, b = (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF
    return r | (g << 8) | (b << 16)


# ---------------------------------------------------------------- icons

GLYPHS = {
    "加号": ["...##...", "...##...", "...##...", "########", "########", "...##...", "...##...", "...##..."],
    "对勾": ["........", ".......#", "......##", "#....##.", "##..##..", ".####...", "..##....", "........"],
    "叉号": ["##....##", "###..###", ".######.", "..####..", "..####..", ".######.", "###..###", "##....##"],
    "星标": ["...##...", "...##...", "########", ".######.", "..####..", ".######.", ".##..##.", "##....##"],
    "运行": [".#......", ".##.....", ".###....", ".####...", ".####...", ".###....", ".##.....", ".#......"],
    "终端": ["........", "#.......", ".#......", "..#.....", ".#......", "#.......", "...#####", "........"],
    "文件夹": ["........", "###.....", "#..####.", "########", "#......#", "#......#", "########", "........"],
    "文本": ["########", "........", "########", "........", "######..", "........", "########", "........"],
    "设置": ["...##...", ".######.", ".##..##.", "###..###", "###..###", ".##..##.", ".######.", "...##..."],
    "时钟": ["..####..", ".#.#..#.", "#..#...#", "#..###.#", "#......#", "#......#", ".#....#.", "..####.."],
    "搜索": [".####...", "#....#..", "#....#..", "#....#..", ".####...", "....##..", ".....##.", "......##"],
    "下载": ["...##...", "...##...", "...##...", "#..##..#", "##.##.##", ".######.", "..####..", "...##..."],
    "上传": ["...##...", "..####..", ".######.", "##.##.##", "#..##..#", "...##...", "...##...", "...##..."],
    "音乐": ["...#####", "...#...#", "...#...#", "...#...#", ".###.###", "####.###", ".##...#.", "........"],
    "图片": ["########", "#......#", "#.##...#", "#.##...#", "#....#.#", "#...####", "#..#####", "########"],
    "网页": ["..####..", ".#.##.#.", "########", "#..##..#", "#..##..#", "########", ".#.##.#.", "..####.."],
    "邮件": ["########", "##....##", "#.#..#.#", "#..##..#", "#......#", "#......#", "########", "........"],
    "计算": [".######.", ".#....#.", ".######.", "........", ".#.#.#..", "........", ".#.#.#..", "........"],
    "收藏": [".##..##.", "########", "########", "########", ".######.", "..####..", "...##...", "........"],
    "播放列表": ["#.######", "........", "#.######", "........", "#.######", "........", "#.######", "........"],
    "动画": ["#.#.#.#.", "########", "#......#", "#......#", "#......#", "#......#", "########", "#.#.#.#."],
    "压缩文本": ["###.#...", "....##..", "####.#..", "....##..", "###.#...", "....##..", "####.#..", "....##.."],
}

# Background of each icon, in the order of the 19 offered icons.
ICON_COLOURS = {
    "加号": "#2E7D32", "对勾": "#388E3C", "叉号": "#C62828", "星标": "#F9A825", "运行": "#1565C0",
    "终端": "#37474F", "文件夹": "#EF8F00", "文本": "#5D6D7E", "设置": "#546E7A", "时钟": "#6A1B9A",
    "搜索": "#00838F", "下载": "#0277BD", "上传": "#00897B", "音乐": "#AD1457", "图片": "#558B2F",
    "网页": "#283593", "邮件": "#D84315", "计算": "#4E342E", "收藏": "#E53935",
    "播放列表": "#455A64", "动画": "#3949AB", "压缩文本": "#6D4C41",
}


def icon(glyph_name):
    """A 16x16 ICO: a rounded square in the icon's colour with a white glyph."""
    colour = int(ICON_COLOURS[glyph_name].lstrip("#"), 16)
    back = (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 0xFF)  # B, G, R, A
    white = (0xFF, 0xFF, 0xFF, 0xFF)
    clear = (0, 0, 0, 0)
    glyph = GLYPHS[glyph_name]
    corners = {(0, 0), (1, 0), (0, 1), (15, 0), (14, 0), (15, 1),
               (0, 15), (1, 15), (0, 14), (15, 15), (14, 15), (15, 14)}
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            if (x, y) in corners:
                row.append(clear)
            elif 4 <= x < 12 and 4 <= y < 12 and glyph[y - 4][x - 4] == "#":
                row.append(white)
            else:
                row.append(back)
        rows.append(row)
    pixels = b"".join(bytes(p) for row in reversed(rows) for p in row)  # bottom-up
    mask = bytes(4 * 16)  # AND mask, rows padded to 32 bits; alpha does the work
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 22)
    return directory + image


OFFERED_ICONS = ["加号", "对勾", "叉号", "星标", "运行", "终端", "文件夹", "文本", "设置", "时钟",
                 "搜索", "下载", "上传", "音乐", "图片", "网页", "邮件", "计算", "收藏"]


# ---------------------------------------------------------------- rich text

def rtf(paragraphs):
    """A GBK rich text: paragraphs of (text, bold); bytes above 0x7F escaped."""
    def escape(text):
        out = []
        for byte in text.encode("gbk"):
            ch = chr(byte)
            if byte > 0x7F:
                out.append("\\'%02x" % byte)
            elif ch in "\\{}":
                out.append("\\" + ch)
            else:
                out.append(ch)
        return "".join(out)

    lines = ["{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 " + escape("宋体") + ";}}",
             "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20"]
    for text, bold in paragraphs:
        lines.append(("\\b " if bold else "") + escape(text) + ("\\b0" if bold else "") + "\\par")
    lines.append("}")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- content

def habit():
    return ini([
        ("QUILLMERE", ["窗口左边=240", "窗口顶边=120", "窗口宽度=900",
                       # No value: the window keeps its designed height.
                       "窗口高度",
                       "zervaMINI窗口相对左边=", "zervaMINI窗口相对顶边=",
                       "窗口透明度=100", "检查更新时间="]),
        ("Zerva", ["使用ZERVAMINI按键=1"]),
        ("搜索历史", numbered(1, 10)),
        ("阅读位置", numbered(1, 20)),
        ("替换历史_把", numbered(1, 10)),
        ("替换历史_替换为", numbered(1, 10)),
    ])


COMMON_EXTENSIONS = [1001, 1012, 1014, 1013, 1010, 1015, 1007, 1018]

PLUGINS = [
    # id, name, short description, program, about, detail paragraphs
    (7002, "计算器", "打开桌面环境的计算器", "gnome-calculator",
     "GNOME 计算器，系统自带的程序。",
     ["用于四则运算、科学计算和进制转换。",
      "需要系统中已安装 gnome-calculator；其他桌面可在“编辑插件”中改成 kcalc 等计算器。"]),
    (7004, "终端", "打开一个命令行终端窗口", "x-terminal-emulator",
     "系统默认的终端程序。",
     ["打开系统默认的终端（x-terminal-emulator），在其中输入命令。",
      "可在“编辑插件”中改成 gnome-terminal、konsole 等终端程序。"]),
    (7005, "配置编辑器", "查看和修改桌面环境的配置数据库", "dconf-editor",
     "dconf 配置编辑器，系统自带的程序。",
     ["以树形浏览并修改桌面环境的各项配置（dconf 数据库）。",
      "修改前请确认了解该项的作用。需要系统中已安装 dconf-editor。"]),
]

PLUGIN_ICONS = {7002: "计算", 7004: "终端", 7005: "设置"}


def id_list():
    return ini([
        ("ID分配参数", ["最后ID=7005"]),
        ("ID List", ["%d=%s" % (pid, program) for pid, _, _, program, _, _ in PLUGINS]),
    ])


def plugin_files():
    for pid, name, short, program, about, detail in PLUGINS:
        write_text("PlugIns/PI_%d.Ini" % pid, ini([
            ("插件属性", ["名称=" + name, "简短描述=" + short, "文件路径=" + program,
                          "文件夹=假", "关于=" + about]),
        ]))
        write_text("PlugIns/PI_%d.Rtf" % pid, rtf([(name, True)] + [(p, False) for p in detail]), "ascii")
        write_bytes("PlugIns/PI_%d.Ico" % pid, icon(PLUGIN_ICONS[pid]))


# -------- code colouring

def xml_attrs(pairs):
    return " ".join('%s="%s"' % (k, v) for k, v in pairs)


LANGUAGES = [
    ("c", "c h", "//", "/*", "*/", [
        ("instre1", "auto break case char const continue default do double else enum extern float for goto if "
                    "inline int long register restrict return short signed sizeof static struct switch typedef "
                    "union unsigned void volatile while _Alignas _Alignof _Atomic _Bool _Complex _Generic "
                    "_Imaginary _Noreturn _Static_assert _Thread_local"),
        ("type1", "bool true false NULL FILE size_t ssize_t ptrdiff_t wchar_t int8_t int16_t int32_t int64_t "
                  "uint8_t uint16_t uint32_t uint64_t intptr_t uintptr_t time_t va_list"),
        ("instre2", "brief param return retval note see todo warning author date file version deprecated"),
    ]),
    ("cpp", "cpp cxx cc hpp hxx hh", "//", "/*", "*/", [
        ("instre1", "alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t "
                    "char16_t char32_t class compl concept const consteval constexpr constinit const_cast "
                    "continue co_await co_return co_yield decltype default delete do double dynamic_cast else "
                    "enum explicit export extern false float for friend goto if inline int long mutable "
                    "namespace new noexcept not not_eq nullptr operator or or_eq private protected public "
                    "register reinterpret_cast requires return short signed sizeof static static_assert "
                    "static_cast struct switch template this thread_local throw true try typedef typeid "
                    "typename union unsigned using virtual void volatile wchar_t while xor xor_eq"),
        ("type1", "std string wstring string_view vector array deque list map multimap set multiset "
                  "unordered_map unordered_set pair tuple optional variant any function unique_ptr shared_ptr "
                  "weak_ptr size_t ptrdiff_t int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t"),
        ("instre2", "brief param return retval note see todo warning author date file version deprecated tparam"),
    ]),
    ("perl", "pl pm perl cgi", "#", "", "", [
        ("instre1", "__DATA__ __END__ __FILE__ __LINE__ __PACKAGE__ abs accept alarm and atan2 bind binmode "
                    "bless caller chdir chmod chomp chop chown chr close closedir cmp connect continue cos "
                    "crypt defined delete die do each else elsif eof eq eval exec exists exit exp fork format "
                    "ge getc glob goto grep gt hex if index int ioctl join keys kill last lc lcfirst le length "
                    "link listen local localtime log lstat lt map mkdir my ne next no not oct open opendir or "
                    "ord our pack package pipe pop pos print printf push qq qr quotemeta qw qx rand read "
                    "readdir readline redo ref rename require reset return reverse rewinddir rindex rmdir say "
                    "scalar seek select shift sin sleep socket sort splice split sprintf sqrt srand stat sub "
                    "substr symlink system tell time tr uc ucfirst umask undef unless unlink unpack unshift "
                    "untie until use utime values wait waitpid wantarray warn while write xor"),
    ]),
    ("html", "html htm xml css", "", "<!--", "-->", [
        ("instre1", "a abbr address area article aside audio b base bdi bdo blockquote body br button canvas "
                    "caption cite code col colgroup data datalist dd del details dfn dialog div dl dt em embed "
                    "fieldset figcaption figure font footer form h1 h2 h3 h4 h5 h6 head header hr html i iframe "
                    "img input ins kbd label legend li link main map mark meta meter nav noscript object ol "
                    "optgroup option output p param picture pre progress q rp rt ruby s samp script section "
                    "select small source span strong style sub summary sup table tbody td template textarea "
                    "tfoot th thead time title tr track u ul var video wbr "
                    "accept action align alt async autocomplete autofocus autoplay bgcolor border charset "
                    "checked class color cols colspan content contenteditable controls coords datetime defer "
                    "dir disabled download draggable enctype for headers height hidden href hreflang "
                    "http-equiv id lang loop max maxlength media method min multiple muted name onblur "
                    "onchange onclick onfocus onkeydown onkeyup onload onmousedown onmouseover onmouseup "
                    "onsubmit placeholder poster preload readonly rel required rows rowspan scope selected "
                    "size sizes src srcset start step tabindex target type usemap valign value width wrap"),
    ]),
    ("javascript", "js", "//", "/*", "*/", [
        ("instre1", "async await break case catch class const continue debugger default delete do else "
                    "export extends false finally for function if import in instanceof let new null of return "
                    "static super switch this throw true try typeof undefined var void while with yield"),
        ("type1", "Array Boolean Date Error JSON Map Math Number Object Promise RegExp Set String Symbol "
                  "console document window"),
    ]),
    ("VBS", "vbs", "'", "", "", [
        ("instre1", "and as byref byval call case class const dim do each else elseif empty end eqv erase "
                    "error exit explicit false for function get goto if imp in is let loop me mod new next not "
                    "nothing null on option or preserve private property public randomize redim rem resume "
                    "select set step sub then to true until wend while with xor"),
    ]),
]


def langs_xml():
    out = ['<?xml version="1.0" encoding="GB2312" ?>', "<ROzozAdoz>", "    <Languages>"]
    for name, ext, line, start, end, lists in LANGUAGES:
        attrs = xml_attrs([("name", name), ("ext", ext), ("commentLine", line),
                           ("commentStart", start), ("commentEnd", end)])
        out.append("        <Language %s>" % attrs)
        for list_name, words in lists:
            out.append('            <Keywords name="%s">%s</Keywords>' % (list_name, words))
        out.append("        </Language>")
    out += ["    </Languages>", "</ROzozAdoz>"]
    return "\n".join(out) + "\n"


DEFAULT_FONT = "//配色默认字体//"
WHITE = "#FFFFFF"

# name, styleID, foreground, background, font style bits (1 bold, 2 italic, 4 underline), keyword class
C_STYLES = [
    ("默认", 0, "#000000", WHITE, 0, None),
    ("注释", 1, "#008000", WHITE, 0, None),
    ("行注释", 2, "#008000", WHITE, 0, None),
    ("文档注释", 3, "#008080", WHITE, 0, None),
    ("数字", 4, "#FF8000", WHITE, 0, None),
    ("关键字", 5, "#0000FF", WHITE, 1, "instre1"),
    ("字符串", 6, "#A31515", WHITE, 0, None),
    ("字符", 7, "#800080", WHITE, 0, None),
    ("预处理", 9, "#804000", WHITE, 0, None),
    ("运算符", 10, "#000080", WHITE, 1, None),
    ("标识符", 11, "#000000", WHITE, 0, None),
    ("未结束的字符串", 12, "#000000", "#E0C0E0", 0, None),
    ("文档行注释", 15, "#008080", WHITE, 0, None),
    ("类型关键字", 16, "#8000FF", WHITE, 0, "type1"),
    ("文档注释关键字", 17, "#0080FF", WHITE, 1, "instre2"),
    ("文档注释关键字错误", 18, "#FF0000", WHITE, 0, None),
]
CPP_STYLES = C_STYLES + [("原始字符串", 20, "#A31515", "#F5F5F5", 0, None)]
PERL_STYLES = [
    ("默认", 0, "#000000", WHITE, 0, None),
    ("错误", 1, "#FF0000", "#FFE0E0", 0, None),
    ("注释", 2, "#008000", WHITE, 0, None),
    ("POD文档", 3, "#004000", "#E0FFE0", 0, None),
    ("数字", 4, "#FF8000", WHITE, 0, None),
    ("关键字", 5, "#0000FF", WHITE, 1, "instre1"),
    ("双引号字符串", 6, "#A31515", WHITE, 0, None),
    ("单引号字符串", 7, "#800080", WHITE, 0, None),
    ("运算符", 10, "#000080", WHITE, 1, None),
    ("标识符", 11, "#000000", WHITE, 0, None),
    ("标量", 12, "#FF00FF", WHITE, 0, None),
    ("数组", 13, "#C08000", WHITE, 0, None),
    ("哈希", 14, "#008080", WHITE, 0, None),
    ("符号表", 15, "#808080", WHITE, 0, None),
    ("正则表达式", 17, "#8000FF", "#F8F8FF", 0, None),
    ("替换", 18, "#8000FF", "#F0F0FF", 0, None),
    ("反引号命令", 20, "#FFFF00", "#A08080", 0, None),
    ("数据段", 21, "#600000", "#FFF0D8", 0, None),
    ("Here文档分隔符", 22, "#000080", "#DDD0DD", 1, None),
]
HTML_STYLES = [
    ("默认", 0, "#000000", WHITE, 0, None),
    ("标签", 1, "#0000FF", WHITE, 0, "instre1"),
    ("未知标签", 2, "#000000", WHITE, 0, None),
    ("属性", 3, "#FF0000", WHITE, 0, None),
    ("未知属性", 4, "#000000", WHITE, 0, None),
    ("数字", 5, "#FF8000", WHITE, 0, None),
    ("双引号字符串", 6, "#8000FF", WHITE, 1, None),
    ("单引号字符串", 7, "#8000FF", WHITE, 1, None),
    ("注释", 9, "#008000", WHITE, 0, None),
    ("实体", 10, "#000000", "#FEFDE0", 2, None),
]
JS_STYLES = [
    ("默认", 41, "#000000", "#F2F4FF", 0, None),
    ("注释", 42, "#008000", "#F2F4FF", 0, None),
    ("行注释", 43, "#008000", "#F2F4FF", 0, None),
    ("文档注释", 44, "#008080", "#F2F4FF", 0, None),
    ("数字", 45, "#FF8000", "#F2F4FF", 0, None),
    ("标识符", 46, "#000000", "#F2F4FF", 0, None),
    ("关键字", 47, "#0000FF", "#F2F4FF", 1, "instre1"),
    ("双引号字符串", 48, "#A31515", "#F2F4FF", 0, None),
    ("单引号字符串", 49, "#A31515", "#F2F4FF", 0, None),
    ("符号", 50, "#000080", "#F2F4FF", 1, None),
]
LEXERS = [
    ("c", "C", "c h", C_STYLES),
    ("cpp", "C++", "cpp cxx cc hpp hxx hh", CPP_STYLES),
    ("perl", "Perl", "pl pm perl cgi", PERL_STYLES),
    ("html", "HTML", "html htm xml css", HTML_STYLES),
    ("javascript", "JavaScript", "js", JS_STYLES),
]
# The widget's own styles; kept for reference, the program does not read them.
WIDGET_STYLES = [
    ("默认样式", 32, "000000", "FFFFFF"),
    ("行号边栏", 33, "808080", "E4E4E4"),
    ("括号匹配", 34, "FF0000", "FFFFFF"),
    ("括号不匹配", 35, "800000", "FFFFFF"),
    ("缩进参考线", 37, "C0C0C0", "FFFFFF"),
    ("选中文本", 0, "000000", "C0C0C0"),
    ("光标", 0, "000000", "FFFFFF"),
    ("当前行背景", 0, "000000", "E8E8FF"),
]


def stylers_xml():
    out = ['<?xml version="1.0" encoding="GB2312" ?>', "<ROzozAdoz>", "    <LexerStyles>"]
    for name, desc, ext, styles in LEXERS:
        out.append("        <LexerType %s>" % xml_attrs([("name", name), ("desc", desc), ("ext", ext)]))
        for style_name, sid, fg, bg, bits, keywords in styles:
            attrs = [("name", style_name), ("styleID", sid), ("fgColor", rgb(fg)), ("bgColor", rgb(bg)),
                     ("fontName", DEFAULT_FONT), ("fontStyle", bits), ("fontSize", 10)]
            if keywords:
                attrs.append(("keywordClass", keywords))
            out.append("            <WordsStyle %s />" % xml_attrs(attrs))
        out.append("        </LexerType>")
    out += ["    </LexerStyles>", "    <GlobalStyles>"]
    for name, sid, fg, bg in WIDGET_STYLES:
        attrs = [("name", name), ("styleID", sid), ("fgColor", fg), ("bgColor", bg),
                 ("fontName", ""), ("fontStyle", 0), ("fontSize", "")]
        out.append("        <WidgetStyle %s />" % xml_attrs(attrs))
    out += ["    </GlobalStyles>", "</ROzozAdoz>"]
    return "\n".join(out) + "\n"


def config_xml():
    return "\n".join([
        '<?xml version="1.0" encoding="GB2312" ?>',
        "<ROzozAdoz>",
        "    <IndentsSize>8</IndentsSize>",
        "    <UseIndentsSize>1</UseIndentsSize>",
        "    <LineBColor>8421504</LineBColor>",
        "    <LineFColor>8421504</LineFColor>",
        "</ROzozAdoz>",
    ]) + "\n"


def code_colouring():
    write_text("PlugIns/CodeHL/setting.ini", ini([("选项", ["自动使用代码着色=假", "菜单加入代码着色=假"])]))
    write_text("PlugIns/CodeHL/config.xml", config_xml(), "gb2312")
    write_text("PlugIns/CodeHL/langs.xml", langs_xml(), "gb2312")
    write_text("PlugIns/CodeHL/stylers.xml", stylers_xml(), "gb2312")


# -------- Markdown styles

SANS = '"Microsoft YaHei", "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei", sans-serif'
SERIF = '"Noto Serif CJK SC", "Source Han Serif SC", "SimSun", "Songti SC", serif'
MONO = '"DejaVu Sans Mono", "Noto Sans Mono CJK SC", Consolas, monospace'


def style_sheet(title, page, text, font, accent, code_back, rule):
    return """/* Quillmere Markdown style: %(title)s */
html { background: %(page)s; }
body {
  margin: 0 auto;
  max-width: 46em;
  padding: 1.5em 2em 3em;
  color: %(text)s;
  background: %(page)s;
  font-family: %(font)s;
  font-size: 15px;
  line-height: 1.75;
  word-wrap: break-word;
}
h1, h2, h3, h4, h5, h6 { margin: 1.4em 0 0.6em; line-height: 1.3; font-weight: bold; }
h1 { font-size: 2em; border-bottom: 1px solid %(rule)s; padding-bottom: 0.3em; }
h2 { font-size: 1.5em; border-bottom: 1px solid %(rule)s; padding-bottom: 0.25em; }
h3 { font-size: 1.25em; }
h4 { font-size: 1.1em; }
p, ul, ol, blockquote, pre, table { margin: 0 0 1em; }
a { color: %(accent)s; text-decoration: none; }
a:hover { text-decoration: underline; }
ul, ol { padding-left: 2em; }
li + li { margin-top: 0.25em; }
blockquote {
  margin-left: 0;
  padding: 0.2em 1em;
  color: #666666;
  border-left: 4px solid %(rule)s;
}
code {
  padding: 0.1em 0.35em;
  font-family: %(mono)s;
  font-size: 0.9em;
  background: %(code_back)s;
  border-radius: 3px;
}
pre {
  padding: 0.8em 1em;
  overflow: auto;
  line-height: 1.45;
  background: %(code_back)s;
  border-radius: 4px;
}
pre code { padding: 0; background: transparent; }
hr { height: 1px; margin: 1.5em 0; border: 0; background: %(rule)s; }
img { max-width: 100%%; }
table { border-collapse: collapse; }
th, td { padding: 0.35em 0.8em; border: 1px solid %(rule)s; }
th { font-weight: bold; background: %(code_back)s; }
""" % dict(title=title, page=page, text=text, font=font, accent=accent, code_back=code_back, rule=rule, mono=MONO)


MARKDOWN_STYLES = [
    ("默认风格", style_sheet("default, light grey page", "#F4F4F4", "#333333", SANS, "#2A6DB0", "#E6E6E6",
                          "#D5D5D5")),
    ("默认风格_白色背景", style_sheet("default, white page", "#FFFFFF", "#333333", SANS, "#2A6DB0", "#F2F2F2",
                                "#DDDDDD")),
    ("衬线风格", style_sheet("serif", "#FBFAF6", "#2B2B2B", SERIF, "#8B3A1E", "#EFECE4", "#D8D2C4")),
]
ACTIVE_MARKDOWN_STYLE = "默认风格"


def markdown():
    for name, sheet in MARKDOWN_STYLES:
        write_text("PlugIns/Markdown/css/%s.css" % name, sheet, "ascii")
    # css/setting.ini is the bare style name: no section, no line break.
    write_bytes("PlugIns/Markdown/css/setting.ini", ACTIVE_MARKDOWN_STYLE.encode("gbk"))
    write_text("PlugIns/Markdown/temp.css", dict(MARKDOWN_STYLES)[ACTIVE_MARKDOWN_STYLE], "ascii")


# -------- Glyphreel

GLYPHREEL_INFO = """Glyphreel 字符动画播放器
把一组纯文本文件当作动画的帧，依次显示在编辑框中。

播放列表 (.TXTList)：第一段是播放设置（时长类型、指定播放时长、间隔时间、跳帧、播放音乐、命令行），
“===帧列表===”之后每行一个帧文件的路径。路径以 % 开头时，% 代表播放列表所在的文件夹。
打包动画 (.TXTv)：一个 ZIP 压缩包，根目录下是 0.TXTlist，可选的 0.mp3，帧文件在子文件夹 f 中。

本文件夹中的 list.ini 记录最近播放过的 20 个文件。
图片和视频可以拖入播放器窗口，转换成字符动画。
"""


def glyphreel():
    write_text("PlugIns/Glyphreel/list.ini", ini([("最近文件", ["总数=0"] + numbered(1, 20))]))
    write_text("PlugIns/Glyphreel/info.txt", GLYPHREEL_INFO)


# -------- replace and tally tables

TABLE_SEPARATOR = "\n" + "\\" * 6 + "1-2" + "/" * 5 + "\n"

REPLACE_TABLES = {
    "中文标点转英文标点": [("，", ","), ("。", "."), ("：", ":"), ("；", ";"), ("！", "!"), ("？", "?"),
                   ("（", "("), ("）", ")"), ("“", '"'), ("”", '"'), ("‘", "'"), ("’", "'"), ("、", ",")],
    "常见错别字纠正": [("再接再励", "再接再厉"), ("迫不急待", "迫不及待"), ("一愁莫展", "一筹莫展"),
                ("甘败下风", "甘拜下风"), ("默守成规", "墨守成规"), ("谈笑风声", "谈笑风生"),
                ("按步就班", "按部就班"), ("出奇不意", "出其不意"), ("穿流不息", "川流不息"),
                ("走头无路", "走投无路"), ("滥芋充数", "滥竽充数"), ("金榜提名", "金榜题名"),
                ("挺而走险", "铤而走险"), ("一股作气", "一鼓作气"), ("食不裹腹", "食不果腹")],
}

TALLY_TABLES = {
    "中文标点": ["，", "。", "、", "；", "：", "？", "！", "“", "”", "‘", "’", "（", "）", "《", "》", "…"],
}


def tables():
    for name, pairs in REPLACE_TABLES.items():
        finds = "\n".join(f for f, _ in pairs)
        replacements = "\n".join(r for _, r in pairs)
        write_text("常用替换表/%s.txt" % name, finds + TABLE_SEPARATOR + replacements)
    for name, strings in TALLY_TABLES.items():
        write_text("常用批量统计表/%s.txt" % name, "\n".join(strings))


# -------- text colour schemes

SCHEME_KEYS = ["设置xUI_字体颜色", "设置xUI_光标颜色", "设置xUI_字体大小", "设置xUI_字体类型", "设置xUI_背景颜色",
               "设置xUI_编辑框背景颜色", "设置xUI_字体加粗", "设置xUI_选中字颜色", "设置xUI_选中字背景色",
               "设置xUI_光标粗细", "设置XUI_行号字体类型", "设置xUI_行号字体颜色", "设置xUI_行号背景颜色",
               "设置xUI_行号字体大小", "设置xUI_行号间隔宽", "设置xUI_行号字体加粗"]

# The settings of SetMe.txt that each scheme key mirrors, in the same order.
SCHEME_SETTINGS = ["字体颜色", "光标颜色", "字体大小", "字体类型", "背景颜色", "编辑框背景颜色", "字体加粗",
                   "选中字颜色", "选中字背景色", "光标粗细", "行号字体类型", "行号字体颜色", "行号背景颜色",
                   "行号字体大小", "行号间隔宽", "行号字体加粗"]

DEFAULT_SCHEME = "[Quillmere 2.7]_默认"


def default_scheme_values():
    """The sixteen values of the shipped SetMe.txt, flags as 真/假."""
    text = (OUT / "SetMe.txt").read_bytes().decode("gbk")
    settings = {}
    for line in text.split("\r\n"):
        if line.startswith("[") and "]" in line:
            key, value = line[1:].split("]", 1)
            settings[key] = value
    values = []
    for key in SCHEME_SETTINGS:
        value = settings[key]
        values.append({"T": "真", "F": "假"}.get(value, value) if key.endswith("加粗") else value)
    return values


def scheme(fg, bg, sel_fg, sel_bg, caret, line_fg, line_bg, font="微软雅黑", size=10, bold=False,
           caret_width=2, line_font=None, line_size=None, gap=8, line_bold=False):
    flag = lambda on: "真" if on else "假"
    return [str(rgb(fg)), str(rgb(caret)), str(size), font, str(rgb(bg)), str(rgb(bg)), flag(bold),
            str(rgb(sel_fg)), str(rgb(sel_bg)), str(caret_width), line_font or font, str(rgb(line_fg)),
            str(rgb(line_bg)), str(line_size or size), str(gap), flag(line_bold)]


def colour_schemes():
    defaults = default_scheme_values()
    light_lines = list(defaults)
    light_lines[11] = str(rgb("#D2D2D2"))  # line-number colour
    cream = dict(fg="#3B3B3B", bg="#FBF7EC", sel_fg=WHITE, sel_bg="#C9A46B", caret="#8B5A2B",
                 line_fg="#B8A888", line_bg="#F3EEDD")
    schemes = {
        DEFAULT_SCHEME: defaults,
        "[Quillmere 2.7]_浅行号": light_lines,
        "[Quillmere2_暗灰]_夜间_纯灰黑": scheme("#BEBEBE", "#2B2B2B", WHITE, "#555555", "#E0E0E0", "#707070",
                                           "#232323"),
        "亮色_乳白": scheme(**cream),
        "亮色_乳白_小字体": scheme(**cream, size=9, gap=6),
        "亮色_乳蓝": scheme("#2E3A46", "#EEF4FB", WHITE, "#5B8DC9", "#1E5AA8", "#8FA7C2", "#E2EBF5"),
        "亮色_深海绿": scheme("#12443A", "#E6F2EE", WHITE, "#2E8B72", "#0B6E55", "#7FA99C", "#D9EAE4"),
        "亮色_灰蓝": scheme("#34495E", "#ECF0F3", WHITE, "#6C8EAD", "#2C3E50", "#95A5B5", "#E1E6EB"),
        "亮色_玫紫": scheme("#5B2A48", "#FBF0F6", WHITE, "#B5578F", "#9C2F6E", "#C9A0B8", "#F4E4EE"),
        "亮色_笔记白": scheme("#222222", WHITE, "#000000", "#FFE58F", "#000000", "#AAAAAA", WHITE, caret_width=1),
        "亮色_轻濛绿": scheme("#333333", "#E3EDCD", WHITE, "#7FA650", "#3C6E1E", "#9BB07A", "#D8E4BE"),
        "夜间_古典绿": scheme("#9FC59F", "#1C281C", "#1C281C", "#9FC59F", "#C8E6C8", "#5A7A5A", "#162016"),
        "夜间_墨绿": scheme("#A8CFC2", "#0F2621", WHITE, "#2F6B5C", "#7FE0C4", "#4F7D71", "#0B1E1A"),
        "夜间_森黑": scheme("#C8C8C8", "#111111", WHITE, "#3A5F3A", "#8FD88F", "#5C5C5C", "#0A0A0A"),
        "夜间_灰蓝": scheme("#B0BEC5", "#263238", WHITE, "#455A64", "#80CBC4", "#607D8B", "#1F292E"),
        "夜间_霓色红黑": scheme("#FF6B8B", "#161616", "#161616", "#FF3D6E", "#FFD23F", "#8A3A4F", "#101010"),
        "彩调_淡紫": scheme("#4A3B6B", "#EEE8F7", WHITE, "#8A6FC0", "#5E3FA0", "#A797C8", "#E4DCF1"),
        "彩调_硬绿": scheme("#163B1B", "#C7EDCC", WHITE, "#2E8B3A", "#0F5C1A", "#5E9A66", "#B5E0BB"),
        "彩调_绸蓝": scheme("#1D3557", "#D6E6F5", WHITE, "#457B9D", "#E63946", "#6D8FB3", "#C8DCEF"),
        "彩调_苔绿": scheme("#3B4A2A", "#DCE5CC", WHITE, "#6B8E23", "#4A5E1A", "#8FA070", "#CFDAB9"),
        "彩调_跑道红": scheme("#6E1A1A", "#F6DCD6", WHITE, "#C0392B", "#A93226", "#C98A80", "#EFCBC3"),
        "暗色_黑白DOS": scheme("#C0C0C0", "#000000", "#000000", "#C0C0C0", WHITE, "#808080", "#000000",
                           font="宋体", size=11, caret_width=3, line_size=10),
        "亮色_宋体": scheme("#202020", "#F8F8F8", WHITE, "#3B7DD8", "#202020", "#A0A0A0", "#F0F0F0",
                         font="宋体", size=11),
        "亮色_微软雅黑": scheme("#303030", "#FAFAFA", WHITE, "#4A90E2", "#303030", "#A8A8A8", "#F2F2F2",
                           size=11),
    }
    assert len(schemes) == 24
    for name, values in schemes.items():
        lines = ["%s=%s" % (k, v) for k, v in zip(SCHEME_KEYS, values)]
        write_text("UI/文本配色方案/%s.txt" % name, ini([("文本配色方案", lines)]))


# -------- interface skin

SKIN_NAME = "青篁"
SKIN_DIR = "青篁"  # pictures below UI/, named in the skin with "\" as the program writes paths


def png(width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    import zlib
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def hex_rgb(colour):
    value = int(colour.lstrip("#"), 16)
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


# Bamboo greens: normal, hover, pressed, disabled.
SKIN_STATES = ["#3E7D5A", "#4F9A70", "#2C5E42", "#9AA8A0"]


def skin_button(glyph, state, size=24):
    """A rounded square in the state's green with a white 8x8 glyph doubled."""
    back = hex_rgb(SKIN_STATES[state]) + (0xFF,)
    white = (0xFF, 0xFF, 0xFF, 0xFF)
    clear = (0, 0, 0, 0)
    rows = GLYPHS[glyph]
    offset = (size - 16) // 2

    def pixel(x, y):
        corner = min(x, size - 1 - x) + min(y, size - 1 - y)
        if corner < 2:
            return clear
        gx, gy = (x - offset) // 2, (y - offset) // 2
        if 0 <= gx < 8 and 0 <= gy < 8 and x >= offset and y >= offset and rows[gy][gx] == "#":
            return white
        return back
    return png(size, size, pixel)


def skin_strip(top, bottom, width, height):
    """A vertical gradient from one colour to another."""
    a, b = hex_rgb(top), hex_rgb(bottom)

    def pixel(x, y):
        t = y / max(1, height - 1)
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (0xFF,)
    return png(width, height, pixel)


# The glyph drawn on each button of the skin.
SKIN_TOP = {"主菜单": "播放列表", "工具": "设置", "设置": "时钟", "时间后退": "上传", "时间前进": "下载",
            "Zerva": "收藏", "知识库": "文本", "关于": "星标"}
SKIN_TOOLS = {"搜索": "搜索", "替换": "对勾", "组合": "加号", "批量": "播放列表", "分析": "计算",
              "文件": "文件夹", "运行": "运行", "快捷": "星标"}
SKIN_SIDE = {"新建": "加号", "保存": "下载", "另存": "上传", "打开": "文件夹", "Zerva库": "收藏", "退出": "叉号"}


def interface_skin():
    def picture(name, data):
        write_bytes("UI/%s/%s.png" % (SKIN_DIR, name), data)
        return "%s\\%s.png" % (SKIN_DIR, name)

    def states(prefix, glyph, count=3, size=24):
        return [picture("%s_%d" % (prefix, i + 1), skin_button(glyph, i, size)) for i in range(count)]

    start = ["顶部条高度=34",
             "顶部条底图=" + picture("顶部条", skin_strip("#EAF3EC", "#CFE3D5", 8, 34)),
             "顶部条最左底图=" + picture("顶部条最左", skin_strip("#3E7D5A", "#2C5E42", 8, 34)),
             "主菜单底图=" + picture("主菜单", skin_strip("#F4F9F5", "#E1EEE5", 8, 64))]
    for caption, glyph in SKIN_SIDE.items():
        count = 4 if caption in ("保存", "另存") else 3
        for i, name in enumerate(states("侧栏_" + caption, glyph, count)):
            start.append("%s按钮图片%d=%s" % (caption, i + 1, name))
    start += ["最近文件窗口底图=" + picture("最近文件", skin_strip("#FFFFFF", "#EEF5F0", 8, 64)),
              "最近文件窗口文字颜色=%d" % rgb("#24412F"),
              "最近文件窗口背景颜色=%d" % rgb("#F4F9F5")]

    top = []
    for caption, glyph in SKIN_TOP.items():
        top += ["%s按钮高度=30" % caption, "%s按钮宽度=%d" % (caption, 34 if caption != "主菜单" else 40)]
        for i, name in enumerate(states("顶部_" + caption, glyph)):
            top.append("%s按钮图片%d=%s" % (caption, i + 1, name))
    top.append("工具按钮按下=" + picture("顶部_工具_按下", skin_button("设置", 2)))

    bar = ["工具条高度=40", "工具条底图=" + picture("工具条", skin_strip("#F4F9F5", "#DCEBE1", 8, 40)), "按钮宽度=36"]
    for caption, glyph in SKIN_TOOLS.items():
        for i, name in enumerate(states("工具条_" + caption, glyph, size=28)):
            bar.append("%s图片%d=%s" % (caption, i + 1, name))

    own = ['主窗口标题=" · 青篁"', "主窗口图标=" + picture("图标", skin_button("文本", 0, 32))]

    bottom = []
    for i in range(3):
        bottom.append("顶部底图%d=%s" % (i + 1, picture("底部_顶_%d" % (i + 1),
                                                       skin_strip("#DCEBE1", "#EAF3EC", 8, 6))))
    for i in range(3):
        bottom.append("底部底图%d=%s" % (i + 1, picture("底部_底_%d" % (i + 1),
                                                       skin_strip("#EAF3EC", "#CFE3D5", 8, 30))))
    bottom += ["底部背景色=%d" % rgb("#EAF3EC"), "底部文字颜色=%d" % rgb("#24412F")]
    for i, name in enumerate(states("底部_保存", "下载", 4)):
        bottom.append("保存按钮%d=%s" % (i + 1, name))

    row = ["底部窗口AN按钮高度=24", "底部窗口AN按钮宽度=24"]
    # The face under the captions 重命名 and 压缩成 ZIP: light, so the dark
    # caption reads on it (normal, hovered, pressed).
    faces = [("#F4F9F5", "#DCEBE1"), ("#FFFFFF", "#E6F1E9"), ("#DCEBE1", "#C8DDCF")]
    for i, (upper, lower) in enumerate(faces):
        row.append("底部窗口AN按钮图片%d=%s" % (i + 1, picture("底部按钮_%d" % (i + 1), skin_strip(upper, lower, 24, 24))))

    mini = ["按钮高度=32", "按钮宽度=32"]
    for i, name in enumerate(states("ZervaMINI", "收藏", size=32)):
        mini.append("按钮_%d=%s" % (i + 1, name))

    write_text("UI/%s.ini" % SKIN_NAME,
               ini([("启动窗口", start), ("顶部按钮", top), ("工具条", bar), ("个性化", own), ("底部窗口", bottom),
                    ("底部窗口AN", row), ("ZervaMINI", mini), ("配色", ["配色方案=亮色_轻濛绿"])]))


# ---------------------------------------------------------------- knowledge base

WIKI = {
    "01 命令格式": """命令格式
========

命令写作 动词:参数，可以放在命令行上，也可以逐行写进 UserData/start.txt，
在启动时、窗口显示之前依次执行。参数以 /end 结尾时，做完这一件事程序即退出，
不打开窗口（what 会显示它的窗口，open 会先载入主窗口的部件）。
动词不区分大小写；/end 必须是小写。含空格的命令整体用双引号括起来。

结果代码：0 不是命令或什么也没做，1 完成，101 open 打不开文件，
404 结果文件写不出。2 及以上会弹出“命令行执行错误”，显示“错误代码:”和数字。

动词
----
open:文件          作为当前文档打开文件
what:文件          识别文件的编码并显示“Quillmere 识别文本编码”窗口
start:目标         set/setting 全局设置；ts 展开或收起工具条；wiki/help 知识库；
                   quik/apps 扩展功能库；zerva Zerva 库
id:编号            运行扩展功能库里的扩展（不理会 /end）
code:N.文件        把文件从识别出的编码转换到编码 N
codeis:MN.文件     把文件从编码 M 转换到编码 N，不识别
copy:文件          把文件的文本放到剪贴板
copp:文件          把文件的文本追加到剪贴板
empt:文件          清空文件（保持它的编码）
dbom:文件          去掉文件开头的字节顺序标记
bmu8/bmun/bmub:文件  在文件前加 EF BB BF / FF FE / FE FF
tosi:文件          繁体转简体        totw:文件  简体转繁体
gtob/btog/gtos/stog:文件  GBK→Big5、Big5→GBK、GBK→Shift-JIS、Shift-JIS→GBK
ba64:文件          Base64 编码       ex64:文件  Base64 解码
past:文件          用剪贴板文本替换文件内容
paed:文件          把剪贴板文本追加到文件末尾
parw:文件          把剪贴板逐行插到文件各行后面

编码数字：0 ANSI，1 UTF-8，2 Unicode（UTF-16LE），3 Unicode BE（UTF-16BE）。

特殊命令：ne 或 looksky 关闭（再次则打开）错误提示；动词前加 ne 也一样，
例如 necode:1.a.txt/end 安静地把 a.txt 转成 UTF-8 后退出。
exit、end、oi、game over 立即结束程序。

例子
----
quillmere copy:/home/me/a.txt/end      把 a.txt 的文本复制到剪贴板后退出
quillmere code:1./home/me/a.txt/end    把 a.txt 转为 UTF-8 后退出
quillmere /home/me/a.txt               打开 a.txt

程序选项 --help 和 --version 不是命令：它们只打印用法或版本。
""",
    "02 文件式交互协议": """文件式交互协议
==============

外部程序（包括 shell 脚本）通过 UserData/fas 文件夹里的小文件读取和修改当前文档。
设置“文件式交互”（[路径自动检查]）打开时，程序每 50 毫秒查看一次这个文件夹。

请求文件与应答文件
------------------
get_txtname.fas   →  txtname.txt   文档的路径（新文档为空）
get_txt.fas       →  txt.txt       全部文本
get_atxt.fas      →  atxt.txt      选中的文本
get_code.fas      →  code.txt      文档编码：0 ANSI，1 UTF-8，2 Unicode，3 Unicode BE
get_codepage.fas  →  codepage.txt  设置中的 ANSI 代码页，例如 936
get_otxt.fas      →  otxt.txt      磁盘上文档文件的原样副本（没有文件时不应答）
put_txt.fas       →  put_txt.end   用请求的文本替换全部文本
put_atxt.fas      →  put_atxt.end  用请求的文本替换选中的文本
put_code.fas      →  put_code.end  选择下次保存的编码
put_a.fas         →  put_a.end     把文本加在开头
put_z.fas         →  put_z.end     把文本加在末尾
Ex_copy.fas / Ex_put.fas / Ex_all.fas / Ex_save.fas / Ex_savesa.fas
                  →  同名 .end      复制、粘贴、全选、保存、另存为

程序先删除请求文件，再写应答文件。客户端创建请求、等待应答出现、读取后删除应答。
put 请求的文本可以是 GBK（无 BOM），或带 BOM 的 UTF-8、UTF-16LE、UTF-16BE。
应答是 GBK 文本，无 BOM。

标记文件：打开文档时写 open.end，新建时写 new.end，程序退出时写 exit.end，
显示内容变化时写 do.end。

任何能写这个文件夹的人都能操纵编辑器：请保持它只有你自己可写。
完整说明见源码 docs/plugin-protocol.md，示例客户端 docs/plugin-client.sh。
""",
    "03 替换变量": """替换变量
========

在替换窗口勾选“启用变量文本”后，“替换为”里的这些记号会被换成对应的内容：

%原文%      被替换的文本。正则模式下是匹配到的文本；普通模式下是“把”里输入的文本。
%计数%      正则模式下是第几个匹配（从 1 开始）；普通模式下总是 0。
%当前时间%  当前日期和时间，例如 2015年7月9日8时5分（为 0 的秒、分、时省略）。
%当前日期%  当前日期，例如 2015年7月9日。

日期和时间在一次替换开始时读取一次。记号区分大小写；其它带百分号的文字保持不变。

例子
----
正则 [0-9]+，替换为 {%计数%:%原文%}，文本 a1b22  →  a{1:1}b{2:22}
普通 a，替换为 [%原文%%计数%]，文本 aXa          →  [a0]X[a0]

临时运行（工具条“运行”，Ctrl+7）另有一组路径记号，运行前换成本机的文件夹：
%系统盘%（空，所以 %系统盘%/etc 即 /etc）、%系统根目录%（/usr）、%桌面%、
%开始菜单%（应用程序菜单项所在的文件夹）、%用户文件夹%（主目录）；
%当前目录% 和 %当前路径变量% 被删去。
""",
    "04 正则表达式": """正则表达式
==========

程序的搜索、替换、定位和批量工具都使用同一种正则表达式写法（Perl 风格）。

常用写法
--------
.          任意一个字符（也匹配换行）
\\d \\w \\s   数字、单词字符、空白
[abc]      方括号中的任意一个字符；[^abc] 以外的字符
*  +  ?    重复 0 次以上、1 次以上、0 或 1 次；后加 ? 为最短匹配
{m,n}      重复 m 到 n 次
^  $       行首、行尾（每一行都算）
(…)        分组；(?:…) 不捕获的分组
a|b        a 或 b
\\r\\n       Windows 换行；\\n 换行

说明
----
- 匹配不会从一个汉字的中间开始，汉字始终作为一个整体。
- 写错的表达式什么也匹配不到，不会报错。
- 是否区分大小写由窗口中的“区分大小写”决定。

例子
----
^\\s*$         空行
[0-9]+        一串数字
第.+?章        从“第”到最近的“章”
""",
}


def wiki():
    for title, text in WIKI.items():
        write_text("Wiki/%s.txt" % title, text)


# ---------------------------------------------------------------- main

def main():
    if not (OUT / "SetMe.txt").is_file():
        sys.exit("defaults/UserData/SetMe.txt is missing")
    write_text("Habit.ini", habit())
    write_text("LikePI.ini", ini([("常用扩展", ["%d=%d" % (i + 1, pid) for i, pid in enumerate(COMMON_EXTENSIONS)])]))
    write_text("PlugIns/IDlist.ini", id_list())
    plugin_files()
    for name in OFFERED_ICONS:
        write_bytes("PlugIns/ICO/%s.ico" % name, icon(name))
    code_colouring()
    markdown()
    glyphreel()
    tables()
    write_bytes("Skins/色彩方案1.color", b"0,0,0")
    write_bytes("Skins/ICO/ICO/TXTList.ico", icon("播放列表"))
    write_bytes("Skins/ICO/ICO/TXTv.ico", icon("动画"))
    write_bytes("Skins/ICO/ICO/qutxt.ico", icon("压缩文本"))
    colour_schemes()
    interface_skin()
    wiki()
    for folder in ("PlugIns/文本计算器",):
        write_bytes(folder + "/.keep", b"")


if __name__ == "__main__":
    main()
