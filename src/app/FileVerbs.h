#pragma once
// What the window-less file verbs do to a file's content, without reading
// or writing it: each takes the bytes as read (a missing file reads as
// empty) and gives the bytes to write over the file.
//
// The file's encoding is detected from its byte-order mark (none: Ansi).
// "Its text" is its content converted to Ansi; new text goes back through
// the codec into the encoding detected for the file. A conversion that
// turns a non-empty text into nothing gives no bytes (nullopt): the caller
// then leaves the file alone and reports a failed write, as the document
// writer does.
//
// Clipboard text is UTF-8 (what the desktop holds). It reaches a Unicode
// file in one conversion, so no character is lost on the way through Ansi;
// for an Ansi file the file's bytes are kept as they are and only the
// clipboard's text is converted.

#include <optional>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

enum class ChineseCharset { Gbk, Big5, ShiftJis };

class FileVerbs {
public:
    // The Ansi code page ("[ANSI代码页]") and the conversion policy
    // ("[编码策略]", "[保守防崩溃模式]") of every conversion.
    FileVerbs(int codePage, CodecPolicy policy) : codePage_(codePage), policy_(policy) {}

    // The file's text (Ansi); nullopt when the conversion gave nothing.
    std::optional<std::string> text(std::string_view bytes) const;

    // "code", and every new text written back: from the encoding its mark
    // names (none: Ansi) to `target`.
    std::optional<std::string> code(std::string_view bytes, TextEncoding target) const;
    // "codeis": from `source` to `target`, nothing detected.
    std::optional<std::string> codeIs(std::string_view bytes, TextEncoding source, TextEncoding target) const;
    // "empt": no text, in the detected encoding (a Unicode file keeps its mark).
    std::string empty(std::string_view bytes) const;
    // "dbom": one leading mark removed, nothing converted.
    static std::string withoutMark(std::string_view bytes);
    // "bmu8", "bmun", "bmub": the mark put in front, whatever is there already.
    static std::string withMark(std::string_view bytes, TextEncoding markOf);
    // "tosi", "totw", "ba64", "ex64": the file's text through `transform`, back
    // in the file's encoding.
    template <class Transform>
    std::optional<std::string> transformText(std::string_view bytes, Transform transform) const {
        std::optional<std::string> original = text(bytes);
        if (!original) return std::nullopt;
        return code(transform(*original), detectedEncoding(bytes));
    }
    // "gtob", "btog", "gtos", "stog": the file's text re-encoded between the
    // two character sets. The result is in the target character set, which
    // no byte-order mark names, so it is written as it is. A character the
    // target lacks (or a sequence the source cannot decode) becomes "?".
    std::optional<std::string> recharset(std::string_view bytes, ChineseCharset from, ChineseCharset to) const;

    // "copy": the file's text as UTF-8, without a mark.
    std::string clipboardText(std::string_view bytes) const;
    // "past": the clipboard's text in the file's encoding.
    std::optional<std::string> pasted(std::string_view bytes, std::string_view clipboardUtf8) const;
    // "paed": the file's bytes followed by the clipboard's text in the file's
    // encoding, without a mark.
    std::optional<std::string> appended(std::string_view bytes, std::string_view clipboardUtf8) const;
    // "parw": file and clipboard merged line by line (mergeLines).
    std::optional<std::string> merged(std::string_view bytes, std::string_view clipboardUtf8) const;

    static TextEncoding detectedEncoding(std::string_view bytes);

private:
    std::optional<std::string> convert(std::string_view input, TextEncoding from, TextEncoding to) const;

    int codePage_;
    CodecPolicy policy_;
};

// Both texts split at CR LF (a trailing CR LF ends the last line, it does
// not start another); line i of the result is file line i followed by
// clipboard line i; the longer list keeps its other lines; joined with
// CR LF, no final break.
std::string mergeLines(std::string_view fileText, std::string_view clipboardText);

}  // namespace qm
