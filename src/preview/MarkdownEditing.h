#pragma once
// The Markdown pane's editing buttons: what each inserts around the
// selection, or as a template with the caret placed inside it.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class MarkdownButton {
    Bold,           // 粗体
    Italic,         // 斜体
    Underline,      // 下划线
    Heading1,       // 一级标题
    Heading2,       // 二级级标题
    Heading3,       // 三级级标题
    Link,           // 链接
    Image,          // 图片
    Quote,          // 引用
    OrderedList,    // 有序列表
    UnorderedList,  // 无序列表
};

// Every editing button in the row's order, with its tooltip (UTF-8).
struct MarkdownButtonInfo {
    MarkdownButton button;
    const char* tooltipUtf8;
};
const std::vector<MarkdownButtonInfo>& markdownButtons();

// UTF-8 text and the caret offset for EditorAccess::replaceSelectionUtf8
// (0: the caret ends after the text), which the pane hands to the editor as it is.
struct MarkdownInsertion {
    std::string text;
    int caretOffset = 0;
    bool operator==(const MarkdownInsertion&) const = default;
};

// `selectionUtf8` empty means no selection. List buttons split the selection
// at any line break (CRLF, LF or CR) and end every line with `lineBreak`, the
// document's own, so an LF document does not get CRLF lines mixed in; a
// selection that ends with a line break does not add an empty last item.
MarkdownInsertion markdownInsertion(MarkdownButton button, std::string_view selectionUtf8,
                                    std::string_view lineBreak = "\r\n");

}  // namespace qm
