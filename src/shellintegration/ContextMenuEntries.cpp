/*
 * The context-menu tool's entries are one static table, built on first use and returned by
 * reference; its string views refer to literals, so they stay valid for the program's run. Most
 * entries have a single verb whose caption is the entry's label, and two entries group several
 * verbs under one label.
 */
#include "shellintegration/ContextMenuEntries.h"

namespace qm {
namespace {

ContextMenuEntry single(std::string_view caption, std::string_view id, std::string_view prefix, bool advanced) {
    // The suffix "/end" is added only when there is a prefix, so the plain open entry passes the
    // path alone.
    return {caption, advanced, {{caption, id, prefix, prefix.empty() ? "" : "/end"}}};
}

}  // namespace

const std::vector<ContextMenuEntry>& contextMenuEntries() {
    // The first nine entries are basic and the rest advanced; the tool relies on this order as
    // well as on the flags.
    static const std::vector<ContextMenuEntry> entries = {
        single("用Quillmere打开", "open", "", false),
        single("转换到UTF-8", "code1", "code:1.", false),
        single("转换到Unicode", "code2", "code:2.", false),
        single("转换到Unicode BE", "code3", "code:3.", false),
        single("转换到ANSI", "code0", "code:0.", false),
        single("识别编码", "what", "what:", false),
        single("复制文件内容", "copy", "copy:", false),
        single("粘贴到文件(覆盖)", "past", "past:", false),
        single("粘贴到文件(结尾)", "paed", "paed:", false),
        single("复制文件内容(追加)", "copp", "copp:", true),
        single("清空文件内容", "empt", "empt:", true),
        single("粘贴到文件(分行插入)", "parw", "parw:", true),
        single("去除BOM头", "dbom", "dbom:", true),
        {"设置BOM头",
         true,
         {{"设置BOM(UTF8)", "bmu8", "bmu8:", "/end"},
          {"设置BOM(Unicode)", "bmun", "bmun:", "/end"},
          {"设置BOM(Unicode_BE)", "bmub", "bmub:", "/end"}}},
        single("转换到繁体", "totw", "totw:", true),
        single("转换到简体", "tosi", "tosi:", true),
        single("GBK到BIG5", "gtob", "gtob:", true),
        single("BIG5到GBK", "btog", "btog:", true),
        single("SJIS到GBK", "stog", "stog:", true),
        single("GBK到SJIS", "gtos", "gtos:", true),
        {"BASE64编码\\解码", true, {{"BASE64编码", "ba64", "ba64:", "/end"}, {"BASE64解码", "ex64", "ex64:", "/end"}}},
    };
    return entries;
}

}  // namespace qm
