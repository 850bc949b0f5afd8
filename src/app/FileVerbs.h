#pragma once
// What the window-less file verbs do to a file's content, without reading
// or writing it: each takes the bytes as read and gives the bytes to write
// over the file, or the reason it writes nothing.
//
// The file's encoding is detected by TextCodec::detect with the rule the
// user chose (byte-order mark, then content unless "按内容识别编码" is off).
// An Ansi file's text is its bytes; a Unicode file's text is its content
// as UTF-8, transformed as Unicode and written back in its own encoding
// with the mark state it had, so no character goes through GBK.
//
// No verb writes a result that lost or replaced characters, with one
// exception the user chose: under "[编码策略]" 0 (skip) or 1 (look-alike) a
// valid file may lose the characters the Ansi code page or the target
// cannot hold. A file that is not valid in its own encoding, a strict
// conversion that could not hold a character, or a conversion that turns a
// non-empty text into nothing is refused; the caller then leaves the file
// alone and reports a failed write.
//
// Clipboard text is UTF-8 (what the desktop holds). It reaches a Unicode
// file in one conversion, so no character is lost on the way through Ansi;
// for an Ansi file the file's bytes are kept as they are and only the
// clipboard's text is converted.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "codec/TextCodec.h"

namespace qm {

enum class ChineseCharset { Gbk, Big5, ShiftJis };

// The bytes a verb gives, or why it gives none (UTF-8, for standard error).
class VerbResult {
public:
    VerbResult(std::string bytes) : bytes_(std::move(bytes)) {}  // NOLINT: a result is its bytes
    static VerbResult refused(std::string why) {
        VerbResult r{std::string()};
        r.bytes_.reset();
        r.refusal_ = std::move(why);
        return r;
    }
    bool has_value() const { return bytes_.has_value(); }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *bytes_; }
    const std::string* operator->() const { return &*bytes_; }
    const std::string& refusal() const { return refusal_; }

private:
    std::optional<std::string> bytes_;
    std::string refusal_;
};

class FileVerbs {
public:
    // The Ansi code page ("[ANSI代码页]"), the conversion policy
    // ("[编码策略]", "[保守防崩溃模式]") and the detection rule of every
    // conversion.
    FileVerbs(int codePage, CodecPolicy policy, DetectRule rule = DetectRule::MarkThenContent)
        : codePage_(codePage), policy_(policy), rule_(rule) {}

    // The file's text (Ansi).
    VerbResult text(std::string_view bytes) const;

    // "code", and every new text written back: from the detected encoding to `target`.
    VerbResult code(std::string_view bytes, TextEncoding target) const;
    // "codeis": from `source` to `target`, nothing detected.
    VerbResult codeIs(std::string_view bytes, TextEncoding source, TextEncoding target) const;
    // "empt": no text, in the detected encoding (a Unicode file keeps its mark).
    std::string empty(std::string_view bytes) const;
    // "dbom": one leading mark removed, nothing converted.
    static std::string withoutMark(std::string_view bytes);
    // "bmu8", "bmun", "bmub": the mark put in front, whatever is there already.
    static std::string withMark(std::string_view bytes, TextEncoding markOf);
    // "tosi", "totw", "ba64": an Ansi file's text through `ansiTransform`, a
    // Unicode file's through `unicodeTransform` (UTF-8 in and out), back in
    // the file's encoding.
    template <class AnsiTransform, class UnicodeTransform>
    VerbResult transformText(std::string_view bytes, AnsiTransform ansiTransform,
                             UnicodeTransform unicodeTransform) const {
        const TextEncoding encoding = detectedEncoding(bytes);
        if (encoding != TextEncoding::Ansi) {
            VerbResult original = unicodeText(bytes);
            if (!original) return original;
            return backInFile(unicodeTransform(*original), bytes);
        }
        VerbResult original = text(bytes);
        if (!original) return original;
        return fromText(ansiTransform(*original), encoding);
    }
    // "ex64": refused when the file's text is not Base64 (spaces and line
    // breaks aside), instead of writing whatever a lenient decoder makes of
    // it. In a Unicode file the decoded bytes are read as UTF-8 when they
    // are UTF-8 (what "ba64" of such a file encodes), as Ansi otherwise.
    VerbResult base64Decoded(std::string_view bytes) const;
    // "gtob", "btog", "gtos", "stog": the file's text re-encoded between the
    // two character sets (a Unicode file's characters directly). The result
    // is in the target character set, which no byte-order mark names, so it
    // is written as it is. A character the target lacks refuses the whole
    // conversion, naming the characters; text the source character set
    // cannot decode is refused.
    VerbResult recharset(std::string_view bytes, ChineseCharset from, ChineseCharset to) const;

    // "copy": the file's text as UTF-8, without a mark (bad bytes shown as U+FFFD).
    std::string clipboardText(std::string_view bytes) const;
    // "past": the clipboard's text in the file's encoding.
    VerbResult pasted(std::string_view bytes, std::string_view clipboardUtf8) const;
    // "paed": the file's bytes followed by the clipboard's text in the file's
    // encoding, without a mark.
    VerbResult appended(std::string_view bytes, std::string_view clipboardUtf8) const;
    // "parw": file and clipboard merged line by line (mergeLines).
    VerbResult merged(std::string_view bytes, std::string_view clipboardUtf8) const;

    TextEncoding detectedEncoding(std::string_view bytes) const;

private:
    // The file's own bytes from `from` to `to`, under the rules above.
    VerbResult convertFile(std::string_view input, TextEncoding from, TextEncoding to) const;
    // New text (Ansi from a transform, or UTF-8 from the clipboard) into the file's encoding.
    VerbResult fromText(std::string_view text, TextEncoding to, TextEncoding textEncoding = TextEncoding::Ansi) const;
    // A Unicode file's text as UTF-8; refused when its bytes are not valid.
    VerbResult unicodeText(std::string_view bytes) const;
    // UTF-8 text in the Unicode file's own encoding, with a mark only when
    // the file had one.
    VerbResult backInFile(std::string_view utf8, std::string_view fileBytes) const;

    int codePage_;
    CodecPolicy policy_;
    DetectRule rule_;
};

// Both texts split at CR LF (a trailing CR LF ends the last line, it does
// not start another); line i of the result is file line i followed by
// clipboard line i; the longer list keeps its other lines; joined with
// CR LF, no final break.
std::string mergeLines(std::string_view fileText, std::string_view clipboardText);

// Base64 in the standard alphabet: groups of four, "=" padding at the end
// only, spaces (ASCII and full-width) and line breaks between characters.
bool isBase64Text(std::string_view ansi);

}  // namespace qm
