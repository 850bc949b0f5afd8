/*
 * Finds cut points that never split a character and converts pieces without losing a start that
 * looks like a mark. characterBoundary picks a rule per encoding. convertGuarded puts a space in
 * front of a piece whose start stripBom would drop, converts it, then removes the target's mark
 * and the converted space. PieceSource hands out pieces from a memory view or from a POSIX file
 * descriptor. In the file case it reads a few bytes beyond each cut, so the boundary test sees the
 * byte after the cut.
 */
#include "document/PieceConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
    // The look-back is limited to 64 KiB: for wanted = 100000, the scan stops at 34464.
    const std::size_t stop = wanted > kAnsiLookBack ? wanted - kAnsiLookBack : 0;
    for (std::size_t cut = wanted; cut > stop; --cut)
        if (byteAt(text, cut - 1) < 0x40) return cut;
    // With no low byte found, the piece is walked from the start and the last character start at
    // or before `wanted` is returned. Since wanted < size here, some character always reaches past
    // it and the loop ends.
    std::size_t pos = 0;
    for (;;) {
        const std::size_t next = pos + ansi::charLength(text, pos);
        if (next > wanted) return pos;
        pos = next;
    }
}

std::size_t utf16Boundary(std::string_view text, std::size_t wanted, bool littleEndian) {
    // Rounds down to a whole code unit, so wanted 7 becomes 6. The unit's high byte sits second in
    // little-endian and first in big-endian.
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
    // The same space in each encoding's byte form, so the guard converts to the target's guard.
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
    // A request at or past the end returns the whole text, and no byte beyond it is read.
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

namespace {

ConvertResult convertGuarded(std::string_view piece, TextEncoding from, TextEncoding to, int codePage,
                             const CodecPolicy& policy) {
    // An empty piece converts to empty and counts as success, with no codec call.
    if (piece.empty()) return {{}, true};
    std::string guarded;
    // The guard is added only when stripBom would remove bytes from the piece.
    const bool guard = TextCodec::stripBom(piece).size() != piece.size();
    if (guard) {
        guarded.reserve(piece.size() + 2);
        guarded.append(guardCharacter(from));
        guarded.append(piece);
        piece = guarded;
    }
    ConvertResult converted = TextCodec::convert(piece, from, to, codePage, codePage, policy);
    std::string& out = converted.bytes;
    const std::string_view mark = byteOrderMark(to);
    std::size_t skip = std::string_view(out).starts_with(mark) ? mark.size() : 0;
    // After any target mark, the converted guard is removed only if it appears right there.
    if (guard && std::string_view(out).substr(skip).starts_with(guardCharacter(to))) skip += guardCharacter(to).size();
    if (skip > 0) out.erase(0, skip);
    return converted;
}

}  // namespace

std::string convertPiece(std::string_view piece, TextEncoding from, TextEncoding to, int codePage,
                         const CodecPolicy& policy) {
    return convertGuarded(piece, from, to, codePage, policy).bytes;
}

std::optional<std::string> convertPieceCleanly(std::string_view piece, TextEncoding from, TextEncoding to, int codePage,
                                               const CodecPolicy& policy) {
    ConvertResult converted = convertGuarded(piece, from, to, codePage, policy);
    // Fails on a reported fault, or when a non-empty piece produced nothing.
    if (!converted.ok || (!piece.empty() && converted.bytes.empty())) return std::nullopt;
    return std::move(converted.bytes);
}

// ---- PieceSource

namespace {

// Bytes kept beyond a cut until the end is read, so that a character is
// never judged on half of it.
constexpr std::size_t kLookAhead = 4;

}  // namespace

PieceSource::PieceSource(std::string_view text, TextEncoding encoding, std::size_t pieceSize)
    : encoding_(encoding),
      pieceSize_(std::max<std::size_t>(pieceSize, 2 * kLookAhead)),
      memory_(text),
      atEnd_(true),
      total_(text.size()) {}

PieceSource::PieceSource(const std::filesystem::path& file, TextEncoding encoding, std::size_t pieceSize)
    : encoding_(encoding),
      pieceSize_(std::max<std::size_t>(pieceSize, 2 * kLookAhead)),
      fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    // An open or fstat failure marks the source both failed and at end, so next() returns nothing.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        failed_ = true;
        atEnd_ = true;
        return;
    }
    total_ = static_cast<std::uint64_t>(st.st_size);
}

PieceSource::~PieceSource() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads until the buffer holds `wanted` bytes or the file ends.
bool PieceSource::fill(std::size_t wanted) {
    // Grows the buffer, reads into its tail, then shrinks it to what arrived. EINTR is retried; a
    // read of 0 or an error ends input, and only an error sets failed_.
    while (!atEnd_ && buffer_.size() < wanted) {
        const std::size_t start = buffer_.size();
        buffer_.resize(wanted);
        const ssize_t n = ::read(fd_, buffer_.data() + start, wanted - start);
        if (n < 0 && errno == EINTR) {
            buffer_.resize(start);
            continue;
        }
        buffer_.resize(start + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n <= 0) {
            atEnd_ = true;
            failed_ = n < 0;
        }
    }
    return !failed_;
}

std::string_view PieceSource::next() {
    if (fd_ < 0) {
        if (memory_.empty()) return {};
        std::size_t cut = characterBoundary(memory_, pieceSize_, encoding_);
        // Mirrors the preview: when no character ends within pieceSize_, a plain byte count is
        // cut.
        if (cut == 0) cut = std::min(memory_.size(), pieceSize_);
        const std::string_view piece = memory_.substr(0, cut);
        memory_.remove_prefix(cut);
        done_ += cut;
        return piece;
    }
    // The bytes of the previous piece are dropped here, so the view returned last time is no
    // longer valid.
    buffer_.erase(0, handedOut_);
    handedOut_ = 0;
    if (buffer_.capacity() < pieceSize_ + kLookAhead) buffer_.reserve(pieceSize_ + kLookAhead);
    // wanted doubles (8, 16, 32, ...) until a boundary is found. fill asks for 4 more bytes so the
    // byte at the cut, which utf8Boundary reads, is present.
    for (std::size_t wanted = pieceSize_;; wanted *= 2) {
        // A read error returns empty, just as the end does; the caller tells them apart by
        // failed().
        if (!fill(wanted + kLookAhead)) return {};
        // At the end, when the rest fits within wanted, it is handed out whole without a boundary
        // test.
        if (atEnd_ && buffer_.size() <= wanted) {
            handedOut_ = buffer_.size();
            break;
        }
        handedOut_ = characterBoundary(buffer_, wanted, encoding_);
        if (handedOut_ > 0) break;  // otherwise one endless character run: read on
    }
    done_ += handedOut_;
    return std::string_view(buffer_).substr(0, handedOut_);
}

}  // namespace qm
