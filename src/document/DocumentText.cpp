/*
 * Converts a document's raw bytes to the UTF-8 text the editor holds and back, using iconv.
 * decodeDocument and encodeDocument both run Iconv::step in a loop. When a step stops at input it
 * cannot convert, they emit one replacement, count it, skip past the offending input, reset the
 * converter's shift state and carry on. documentCharset chooses the iconv name for each encoding.
 * looksBinary and startsWithMark look at the raw bytes before any decoding.
 */
#include "document/DocumentText.h"

#include <iconv.h>

#include <cerrno>

#include "codec/TextCodec.h"

namespace qm {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : cd_(::iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok()) ::iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns errno of the stop (0 at the end).
    int step(std::string_view& input, std::string& out) {
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        int error = 0;
        while (inLeft > 0) {
            char buffer[1 << 14];
            char* o = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = ::iconv(cd_, &in, &inLeft, &o, &outLeft);
            out.append(buffer, static_cast<size_t>(o - buffer));
            if (rc != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            error = errno;
            break;
        }
        if (inLeft == 0) {
            // Flush a stateful encoder's shift sequence.
            char buffer[64];
            char* o = buffer;
            size_t outLeft = sizeof buffer;
            ::iconv(cd_, nullptr, nullptr, &o, &outLeft);
            out.append(buffer, static_cast<size_t>(o - buffer));
        }
        input = std::string_view(in, inLeft);
        return error;
    }
    // Returns the converter to its initial shift state, so conversion can restart cleanly after
    // skipped input.
    void reset() { ::iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

// Continuation or invalid lead bytes count as length 1, so a skip always moves forward at least
// one byte.
size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

bool isUtf16(TextEncoding e) {
    return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be;
}

}  // namespace

std::string documentCharset(TextEncoding encoding, int codePage) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
        case TextEncoding::Ansi:
            break;
    }
    // A codePage of zero or less means the system code page. A page without a known name falls
    // back to the system page, and then to "GBK".
    std::string name = TextCodec::charsetName(codePage > 0 ? codePage : TextCodec::systemCodePage());
    if (name.empty()) name = TextCodec::charsetName(TextCodec::systemCodePage());
    return name.empty() ? "GBK" : name;
}

DecodedDocument decodeDocument(std::string_view bytes, TextEncoding encoding, int codePage) {
    DecodedDocument result;
    const size_t unit = isUtf16(encoding) ? 2 : 1;
    Iconv cd("UTF-8", documentCharset(encoding, codePage));
    // When no converter can be opened, every byte counts as bad and the text stays empty.
    if (!cd.ok()) {
        result.badBytes = bytes.size();
        return result;
    }
    result.utf8.reserve(bytes.size() + bytes.size() / 2);
    while (!bytes.empty()) {
        if (cd.step(bytes, result.utf8) == 0) break;
        // A bad byte (or code unit, or a cut-off tail) costs one replacement;
        // decoding goes on right after it, so nothing else shifts.
        const size_t skip = std::min(unit, bytes.size());
        result.utf8 += kReplacement;
        result.badBytes += skip;
        bytes.remove_prefix(skip);
        cd.reset();
    }
    return result;
}

EncodedDocument encodeDocument(std::string_view utf8, TextEncoding encoding, int codePage) {
    EncodedDocument result;
    // Text that is already UTF-8 is copied unchecked, so lostCharacters stays 0.
    if (encoding == TextEncoding::Utf8) {
        result.bytes.assign(utf8);
        result.ok = true;
        return result;
    }
    Iconv cd(documentCharset(encoding, codePage), "UTF-8");
    // ok stays false when no converter can be opened.
    if (!cd.ok()) return result;
    result.ok = true;
    result.bytes.reserve(utf8.size());
    while (!utf8.empty()) {
        if (cd.step(utf8, result.bytes) == 0) break;
        // The whole UTF-8 sequence of the unconvertible character is skipped. A three-byte
        // character the target lacks therefore becomes a single "?" and adds 1 to lostCharacters.
        const size_t skip = std::min(utf8SequenceLength(static_cast<unsigned char>(utf8.front())), utf8.size());
        // "?" in the target's own form, so a UTF-16 file stays aligned.
        const std::string_view question = encoding == TextEncoding::Utf16Le   ? std::string_view("?\0", 2)
                                          : encoding == TextEncoding::Utf16Be ? std::string_view("\0?", 2)
                                                                              : std::string_view("?");
        result.bytes += question;
        ++result.lostCharacters;
        utf8.remove_prefix(skip);
        cd.reset();
    }
    return result;
}

bool startsWithMark(std::string_view bytes, TextEncoding encoding) {
    const std::string_view mark = byteOrderMark(encoding);
    // An encoding without a mark never matches.
    return !mark.empty() && bytes.starts_with(mark);
}

bool looksBinary(std::string_view bytes, TextEncoding encoding) {
    constexpr size_t kProbe = 8192;
    if (startsWithMark(bytes, encoding)) bytes.remove_prefix(byteOrderMark(encoding).size());
    bytes = bytes.substr(0, kProbe);
    // In UTF-16 a zero byte is normal, as the high half of ASCII characters. Only a zero code unit
    // at an even offset counts, so "A\0" is text but "\0\0" is binary.
    if (!isUtf16(encoding)) return bytes.find('\0') != std::string_view::npos;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == 0 && bytes[i + 1] == 0) return true;
    return false;
}

}  // namespace qm
