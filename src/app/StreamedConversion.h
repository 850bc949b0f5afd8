#pragma once
// "code" and "codeis" on a large file: read, converted and written piece by
// piece, so the whole file and its converted form never sit in memory and
// the output goes straight to disk.
//
// The result is byte for byte the whole-file conversion (FileVerbs): pieces
// are cut between characters and never start with bytes that look like a
// byte-order mark, and every piece must convert cleanly. When one does not
// (a sequence the target cannot hold, an undecodable one), the pieces
// written so far are thrown away and the caller converts the file whole,
// which decides what happens to such text. Bad bytes and lost characters
// count as not converting cleanly, whatever the strategy.

#include <cstddef>
#include <filesystem>
#include <optional>

#include "codec/TextCodec.h"

namespace qm {

enum class StreamedOutcome {
    Written,      // the file now holds the conversion
    Declined,     // nothing changed: convert the file whole instead
    WriteFailed,  // the write failed; the file is as it was
};

struct StreamedConversion {
    std::optional<TextEncoding> from;  // none: detected from the file's mark
    TextEncoding to = TextEncoding::Utf8;
    int codePage = kDefaultAnsiCodePage;
    CodecPolicy policy;
    DetectRule detectRule = DetectRule::MarkThenContent;
    std::size_t pieceSize = std::size_t{1} << 20;

    // Files smaller than one piece are declined (whole is as fast).
    StreamedOutcome run(const std::filesystem::path& file) const;
};

}  // namespace qm
