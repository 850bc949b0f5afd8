/*
 * Turns an editing button into the text to insert. List buttons make each selected line an item,
 * Quote puts ">" in front, and the other buttons wrap the selection between a fixed prefix and
 * suffix. Without a selection, a template comes back with a nonzero caret offset; with one, the
 * offset is 0. splitLines and Wrap serve only markdownInsertion.
 */
#include "preview/MarkdownEditing.h"

#include "codec/TextCodec.h"

namespace qm {

namespace {

// CRLF, CR and LF each count as one break; a break at the end adds no empty line, but two breaks
// in a row give an empty line between them. For example, "a\r\nb\n" gives {"a", "b"}, and empty
// text gives no lines.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // CRLF is consumed as one break; otherwise "\r\n" would yield an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

struct Wrap {
    std::string_view before, after;
    int caretOffset;
};

}  // namespace

const std::vector<MarkdownButtonInfo>& markdownButtons() {
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program.
    static const std::vector<MarkdownButtonInfo> buttons = {
        {MarkdownButton::Bold, "粗体"},
        {MarkdownButton::Italic, "斜体"},
        {MarkdownButton::Underline, "下划线"},
        {MarkdownButton::Heading1, "一级标题"},
        {MarkdownButton::Heading2, "二级级标题"},
        {MarkdownButton::Heading3, "三级级标题"},
        {MarkdownButton::Link, "链接"},
        {MarkdownButton::Image, "图片"},
        {MarkdownButton::Quote, "引用"},
        {MarkdownButton::OrderedList, "有序列表"},
        {MarkdownButton::UnorderedList, "无序列表"},
    };
    return buttons;
}

MarkdownInsertion markdownInsertion(MarkdownButton button, std::string_view selectionUtf8, std::string_view lineBreak) {
    const bool selected = !selectionUtf8.empty();
    const std::string br(lineBreak);
    if (button == MarkdownButton::OrderedList || button == MarkdownButton::UnorderedList) {
        const bool ordered = button == MarkdownButton::OrderedList;
        if (!selected) {
            // Both templates start with a line break, so the list begins on a line of its own; the
            // ordered one includes an indented "  2." sub-item.
            const std::string text = ordered ? br + "1. " + br + "2. " + br + "  2. " + br + "3. "
                                             : br + "* " + br + "* " + br + " * " + br + br;
            return {text, 2};
        }
        std::string text;
        int number = 1;
        for (std::string_view line : splitLines(selectionUtf8)) {
            // Every line is numbered, empty ones included: "a\n\nb" gives "1. a", "2. ", "3. b",
            // each followed by `br`.
            text += ordered ? std::to_string(number++) + ". " : std::string("* ");
            text.append(line);
            text += br;
        }
        return {text, 0};
    }
    if (button == MarkdownButton::Quote) {
        if (!selected) return {">", 2};
        // The marker goes only before the start of the selection; later lines of a multi-line
        // selection keep their text as it is.
        return {">" + std::string(selectionUtf8) + br, 0};
    }

    Wrap wrap{};
    switch (button) {
        case MarkdownButton::Bold:
            wrap = {"**", "**", 3};
            break;
        case MarkdownButton::Italic:
            wrap = {"*", "*", 2};
            break;
        case MarkdownButton::Underline:
            wrap = {"<u>", "</u>", 4};
            break;
        case MarkdownButton::Heading1:
            wrap = {"#", "", 2};
            break;
        case MarkdownButton::Heading2:
            wrap = {"##", "", 3};
            break;
        case MarkdownButton::Heading3:
            wrap = {"###", "", 4};
            break;
        case MarkdownButton::Link:
            wrap = {"[点击](", ")", 10};
            break;
        case MarkdownButton::Image:
            wrap = {"![图片](", ")", 11};
            break;
        default:
            break;
    }
    std::string text(wrap.before);
    text.append(selectionUtf8);
    text.append(wrap.after);
    // Heading wraps have an empty suffix, so a selection "x" under Heading2 gives "##x".
    return {text, selected ? 0 : wrap.caretOffset};
}

}  // namespace qm
