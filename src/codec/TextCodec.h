#pragma once
// The one place that converts text between the program's ANSI bytes, the
// editor's UTF-8 and the encodings of files on disk.

#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

struct ConvertResult {
    std::string bytes;
    bool ok = false;
};

class TextCodec {
public:
    // Any encoding to any other. A Unicode target's result always starts
    // with that target's byte-order mark; an Ansi result never has one.
    // fromCodePage matters for an Ansi source (936 when not positive),
    // toCodePage for an Ansi target (the source code page when not positive).
    static ConvertResult convert(std::string_view input, TextEncoding from, TextEncoding to,
                                 int fromCodePage, int toCodePage, const CodecPolicy& policy);

    // By byte-order mark only; everything without one is Ansi.
    static TextEncoding detect(std::string_view bytes);

    // Removes one leading mark (EF BB BF, then FE FF, then FF FE).
    static std::string_view stripBom(std::string_view bytes);

    // Code page number to charset name, or empty when the table has none.
    static std::string charsetName(int codePage);

    // The code page that stands for the platform's "system ANSI code page"
    // (the fallback's Ansi side and the empty charset name). Set from
    // "[ANSI代码页]" at start; 936 until then.
    static void setSystemCodePage(int codePage);
    static int systemCodePage();
};

// The program's own text (ANSI in the system code page) to and from UTF-8,
// without marks. Unconvertible characters are dropped. Used for literals,
// file names and the editor's text.
std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);

// A UTF-8 literal as program text: converted once and kept, so that constant
// texts and keys cost nothing after the first use.
const std::string& ansiLiteral(const char* utf8Literal);

}  // namespace qm
