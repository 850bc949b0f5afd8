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
#include <cstdlib>
#include <string>

#include "base/FileIO.h"
#include "codec/TextCodec.h"

namespace {

std::string toUtf8(const std::string& bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    qm::ConvertResult result =
        qm::TextCodec::convert(bytes, qm::TextEncoding::Ansi, qm::TextEncoding::Utf8, 936, 0, qm::CodecPolicy{});
    return std::string(qm::TextCodec::stripBom(result.bytes));
}

}  // namespace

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
    const std::string text = toUtf8(input);

    cmark_gfm_core_extensions_ensure_registered();
    const int options = CMARK_OPT_DEFAULT | CMARK_OPT_UNSAFE;
    cmark_parser* parser = cmark_parser_new(options);
    for (const char* name : {"table", "strikethrough", "autolink", "tasklist", "tagfilter"})
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    cmark_parser_feed(parser, text.data(), text.size());
    cmark_node* document = cmark_parser_finish(parser);
    char* html = cmark_render_html(document, options, cmark_parser_get_syntax_extensions(parser));

    std::string page = "<meta charset=\"utf-8\">\r\n";
    page += html;
    std::free(html);
    cmark_node_free(document);
    cmark_parser_free(parser);

    if (!qm::writeFileAtomic(argv[2], page)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
