#include "document/PieceConversion.h"

#include "base/AnsiText.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

// How far back an Ansi cut looks for a single-byte character before it
// walks the piece instead.
constexpr std::size_t kAnsiLookBack = 64 * 1024;

unsigned byteAt(std::string_view text, std::size_t pos) {
    return static_cast<unsigned char>(text[pos]);
}

std::size_t ansiBoundary(std::string_view text, std::size_t wanted) {
    const std::size_t stop = wanted > kAnsiLookBack ? wanted - kAnsiLookBack : 0;
    for (std::size_t cut = wanted; cut > stop; --cut)
        if (byteAt(text, cut - 1) < 0x40) return cut;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t next = pos + ansi::charLength(text, pos);
        if (next > wanted) return pos;
        pos = next;
    }
}

std::size_t utf16Boundary(std::string_view text, std::size_t wanted, bool littleEndian) {
    std::size_t cut = wanted & ~std::size_t{1};
    if (cut >= 2) {
        const unsigned high = littleEndian ? byteAt(text, cut - 1) : byteAt(text, cut - 2);
        if (high >= 0xD8 && high <= 0xDB) cut -= 2;  // a lead surrogate stays with its partner
    }
    return cut;
}

std::size_t utf8Boundary(std::string_view text, std::size_t wanted) {
    std::size_t cut = wanted;
    while (cut > 0 && wanted - cut < 3 && (byteAt(text, cut) & 0xC0) == 0x80) --cut;
    return cut;
}

// A character that every encoding holds and that a conversion keeps as one
// character: put before a piece whose start looks like a mark, and removed again.
std::string_view guardCharacter(TextEncoding encoding) {
    using namespace std::string_view_literals;
    switch (encoding) {
        case TextEncoding::Utf16Le:
            return " \0"sv;
        case TextEncoding::Utf16Be:
            return "\0 "sv;
        default:
            return " "sv;
    }
}

}  // namespace

std::size_t characterBoundary(std::string_view text, std::size_t wanted, TextEncoding encoding) {
    if (wanted >= text.size()) return text.size();
    switch (encoding) {
        case TextEncoding::Utf8:
            return utf8Boundary(text, wanted);
        case TextEncoding::Utf16Le:
            return utf16Boundary(text, wanted, true);
        case TextEncoding::Utf16Be:
            return utf16Boundary(text, wanted, false);
        case TextEncoding::Ansi:
            break;
    }
    return ansiBoundary(text, wanted);
}

std::string convertPiece(std::string_view piece, TextEncoding from, TextEncoding to, int codePage,
                         const CodecPolicy& policy) {
    if (piece.empty()) return {};
    std::string guarded;
    const bool guard = TextCodec::stripBom(piece).size() != piece.size();
    if (guard) {
        guarded.reserve(piece.size() + 2);
        guarded.append(guardCharacter(from));
        guarded.append(piece);
        piece = guarded;
    }
    std::string out = TextCodec::convert(piece, from, to, codePage, codePage, policy).bytes;
    const std::string_view mark = byteOrderMark(to);
    std::size_t skip = std::string_view(out).starts_with(mark) ? mark.size() : 0;
    if (guard && std::string_view(out).substr(skip).starts_with(guardCharacter(to))) skip += guardCharacter(to).size();
    if (skip > 0) out.erase(0, skip);
    return out;
}

}  // namespace qm
