#pragma once
// The one place that converts text between the program's ANSI bytes, the
// editor's UTF-8 and the encodings of files on disk.

#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

// How well a text's bytes fit the encoding they were read in.
struct DecodeReport {
    bool valid = true;    // every byte belonged to a valid sequence
    size_t badBytes = 0;  // bytes (UTF-16: bytes of bad code units) that did not
};

struct ConvertResult {
    std::string bytes;
    bool ok = false;
    // The source side: bytes that were not valid in the source encoding
    // (each became one U+FFFD, then went through the target as any other
    // character would).
    DecodeReport decode;
    // Characters the target could not hold (dropped or replaced by the
    // strategy) plus replacement characters that it could not hold either.
    size_t lostCharacters = 0;
    // Nothing was replaced or dropped on the way.
    bool lossless() const { return ok && decode.valid && lostCharacters == 0; }
};

// Bytes read in an encoding, as UTF-8 without a mark.
struct DecodedText {
    std::string utf8;
    DecodeReport report;
    bool ok = false;  // false only when the encoding's charset is unknown
};

// UTF-8 written in an encoding, without a mark.
struct EncodedText {
    std::string bytes;
    bool ok = false;            // false: unknown charset, or strict and something was lost
    size_t lostCharacters = 0;  // characters the target could not hold
    bool lossless() const { return ok && lostCharacters == 0; }
};

// How TextCodec::detect tells a file without a byte-order mark.
enum class DetectRule {
    MarkOnly,         // no mark: Ansi
    MarkThenContent,  // no mark: UTF-8 when the bytes are valid UTF-8 with at least one byte >= 0x80
};

class TextCodec {
public:
    // Any encoding to any other, through UTF-8: bad source bytes become
    // U+FFFD each (counted in `decode`), then characters the target cannot
    // hold follow the strategy (counted in `lostCharacters`). Ignore and
    // Translit always give ok; Strict gives !ok and no text when anything
    // was bad or lost. The fallback runs only when the library cannot
    // convert the pair at all (and never in conservative mode). Unicode to
    // the same Unicode form keeps the bytes (only the mark is normalised)
    // and still reports their validity; Ansi to Ansi is not examined.
    // A Unicode target's result always starts
    // with that target's byte-order mark; an Ansi result never has one.
    // fromCodePage matters for an Ansi source (936 when not positive),
    // toCodePage for an Ansi target (the source code page when not positive).
    static ConvertResult convert(std::string_view input, TextEncoding from, TextEncoding to, int fromCodePage,
                                 int toCodePage, const CodecPolicy& policy);

    // The byte-order mark decides first. Without one, MarkThenContent takes
    // valid UTF-8 holding at least one byte >= 0x80 for UTF-8 (plain ASCII
    // stays Ansi, so nothing about such a file changes). `prefix` says the
    // bytes are the start of a longer text: a sequence cut off at their end
    // does not count against UTF-8.
    static TextEncoding detect(std::string_view bytes, DetectRule rule = DetectRule::MarkThenContent,
                               bool prefix = false);

    // Bytes (one leading mark of `from` is skipped) to UTF-8, never failing
    // on content: every byte that starts no valid sequence (UTF-16: every
    // bad code unit, and an odd last byte) becomes exactly one U+FFFD and
    // decoding goes on at the next one. NUL bytes are text like any other.
    // Ansi uses `codePage` (936 when not positive).
    // `mark` Keep decodes a piece cut from the middle of a text, whose
    // first bytes are text even when they look like a mark.
    enum class LeadingMark { Skip, Keep };
    static DecodedText decode(std::string_view bytes, TextEncoding from, int codePage,
                              LeadingMark mark = LeadingMark::Skip);
    // Only the report of decode(), without building the text.
    static DecodeReport check(std::string_view bytes, TextEncoding encoding, int codePage);

    // UTF-8 to an encoding (no mark added). A character the target cannot
    // hold is dropped (Ignore), replaced by a look-alike or "?" (Translit),
    // or fails the whole encoding (Strict: empty bytes, ok false); either
    // way it is counted. Bytes of `utf8` that are not valid UTF-8 count as
    // lost characters too.
    static EncodedText encode(std::string_view utf8, TextEncoding to, int codePage, EncodingStrategy strategy);
    // The document writer's form: every character the target cannot hold
    // (and, for a target other than UTF-8, every byte of `utf8` that is not
    // valid UTF-8) becomes one "?" in the target's own form, so a UTF-16
    // file stays aligned, and is counted; a UTF-8 target takes the text as
    // it stands;
    // the user is asked before such a text reaches the disk. ok is false
    // only when the charset is unknown to the system.
    static EncodedText encodeReplacing(std::string_view utf8, TextEncoding to, int codePage);

    // Removes one leading mark (EF BB BF, then FE FF, then FF FE).
    static std::string_view stripBom(std::string_view bytes);

    // The charset that stands for an encoding: the code page's for Ansi
    // (the system code page's when the table has none, and GBK last).
    static std::string charsetOf(TextEncoding encoding, int codePage);

    // Code page number to charset name, or empty when the table has none.
    static std::string charsetName(int codePage);

    // The code page that stands for the platform's "system ANSI code page"
    // (the fallback's Ansi side and the empty charset name). Set from
    // "[ANSI代码页]" at start; 936 until then.
    static void setSystemCodePage(int codePage);
    static int systemCodePage();
};

// The program's own text to and from UTF-8, without marks. The program's
// own text is GBK whatever "[ANSI代码页]" says: that setting is about
// documents, never about SetMe.txt, INI files, file names or titles.
// Unconvertible characters are dropped; each undecodable byte becomes U+FFFD.
std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);

// A UTF-8 literal as program text: converted once and kept, so that constant
// texts and keys cost nothing after the first use.
const std::string& ansiLiteral(const char* utf8Literal);

}  // namespace qm
