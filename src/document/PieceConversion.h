#pragma once
// Converting a long text piece by piece, so that a large file never needs
// all of its intermediate forms in memory at once.
//
// TextCodec::convert treats a leading byte-order mark of its input as a mark
// and drops it. That is right for the start of a file, but a piece cut from
// the middle of a text may begin with the same bytes as real text (GBK
// "锘" is EF BB, UTF-16LE U+FEFF is FF FE); convertPiece keeps them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

// The largest cut at or before `wanted` (clamped to the text's size) that
// does not fall inside a character of `encoding`, so that both sides convert
// on their own exactly as they would together. Ansi cuts prefer the place
// after a byte below 0x40, which is never the trail byte of a double-byte
// code page; a run without one is walked from the start with the program's
// lead-byte rule. Returns 0 only when no character ends at or before `wanted`.
std::size_t characterBoundary(std::string_view text, std::size_t wanted, TextEncoding encoding);

// Converts a piece between encodings with no mark in the result and no mark
// taken from the input. codePage applies to the Ansi side.
std::string convertPiece(std::string_view piece, TextEncoding from, TextEncoding to, int codePage,
                         const CodecPolicy& policy);

// A text handed out in pieces of about pieceSize bytes, each ending between
// two characters of `encoding`, from memory or read from a file as it goes,
// so that a large file never sits in memory whole.
class PieceSource {
public:
    PieceSource(std::string_view text, TextEncoding encoding, std::size_t pieceSize);
    // A file that cannot be opened gives no pieces and failed().
    PieceSource(const std::filesystem::path& file, TextEncoding encoding, std::size_t pieceSize);
    ~PieceSource();
    PieceSource(const PieceSource&) = delete;
    PieceSource& operator=(const PieceSource&) = delete;

    // The next piece, valid until the next call; empty at the end. A piece
    // is longer than pieceSize only when no character ends sooner.
    std::string_view next();
    // The file could not be opened or read: the pieces so far are not all of it.
    bool failed() const { return failed_; }
    // Bytes handed out so far and in all, for progress.
    std::uint64_t done() const { return done_; }
    std::uint64_t total() const { return total_; }

private:
    bool fill(std::size_t wanted);

    TextEncoding encoding_;
    std::size_t pieceSize_;
    std::string_view memory_;
    int fd_ = -1;
    bool atEnd_ = false;
    bool failed_ = false;
    std::string buffer_;
    std::size_t handedOut_ = 0;  // bytes of buffer_ given by the last next()
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

// convertPiece, or nothing when the conversion reported a fault or made
// nothing of a piece that holds text: such a piece might convert otherwise
// inside the whole text (the codec's fallback looks at all of it), so the
// caller converts the whole text in one go instead.
std::optional<std::string> convertPieceCleanly(std::string_view piece, TextEncoding from, TextEncoding to, int codePage,
                                               const CodecPolicy& policy);

}  // namespace qm
