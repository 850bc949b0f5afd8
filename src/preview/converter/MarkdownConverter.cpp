// quillmere-markdown INPUT OUTPUT
//
// The Markdown pane's converter: reads the Markdown text of INPUT and writes
// an HTML fragment to OUTPUT. GitHub's dialect (tables, strikethrough,
// autolinks, task lists) on cmark-gfm.
//
// INPUT is GBK text, or UTF-8 when it starts with a byte-order mark (the
// editor's way to pass characters GBK lacks). OUTPUT is UTF-8 and says so
// in a meta element, so the page never depends on the viewer's guess.
//
// Raw HTML passes through (the pane's underline button writes <u>), with
// GitHub's tag filter: script, style, iframe and the like are neutralised.
// OUTPUT is written atomically, so a converter killed half-way leaves the
// previous page whole.

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/FileIO.h"
#include "codec/TextCodec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    std::string input;
    if (!qm::readFile(argv[1], input)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // UTF-8 is parsed where it was read; only GBK needs a converted copy.
    std::string_view text = input;
    qm::ConvertResult converted;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    } else {
        converted =
            qm::TextCodec::convert(input, qm::TextEncoding::Ansi, qm::TextEncoding::Utf8, 936, 0, qm::CodecPolicy{});
        text = qm::TextCodec::stripBom(converted.bytes);
    }

    cmark_gfm_core_extensions_ensure_registered();
    const int options = CMARK_OPT_DEFAULT | CMARK_OPT_UNSAFE;
    // The tree and the page come from one arena that goes as a whole at the
    // end: freeing the tree node by node would be a pass of its own over
    // every node (a tenth of the time on a large text).
    cmark_mem* arena = cmark_get_arena_mem_allocator();
    cmark_parser* parser = cmark_parser_new_with_mem(options, arena);
    for (const char* name : {"table", "strikethrough", "autolink", "tasklist", "tagfilter"})
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    cmark_parser_feed(parser, text.data(), text.size());
    cmark_node* document = cmark_parser_finish(parser);
    const char* html = cmark_render_html_with_mem(document, options, cmark_parser_get_syntax_extensions(parser), arena);

    // Written in two pieces: the page is never copied behind its meta element.
    const std::string_view page(html);
    const bool written = bool(qm::writeFileAtomic(
        argv[2], [page](const qm::WritePiece& write) { return write("<meta charset=\"utf-8\">\r\n") && write(page); }));
    cmark_arena_reset();
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
