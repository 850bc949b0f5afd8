#pragma once
// What the document needs from the large-file machinery (the method
// question and the virtual chunks).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/LineBreaks.h"
#include "codec/TextEncoding.h"

namespace qm {

enum class LargeFileMethod : int { Cancelled = 0, Direct = 1, Quick = 2, Chunks = 3 };

class LargeFileHandler {
public:
    virtual ~LargeFileHandler() = default;
    // Asks how to open a file of this size.
    virtual LargeFileMethod chooseMethod(std::uint64_t byteCount) = 0;
    // Builds the chunks from the file, read piece by piece, and shows the
    // first one; false when the file could not be read to its end.
    virtual bool loadChunks(const std::filesystem::path& file, TextEncoding encoding) = 0;
    // Releases every chunk.
    virtual void reset() = 0;
    virtual bool active() const = 0;
    // Bytes of the file that were not valid in its encoding, counted when
    // the chunks were built (each became one U+FFFD).
    virtual std::size_t badBytes() const = 0;
    // The line breaks of the whole file, seen as the chunks were built.
    virtual linebreaks::Survey lineBreaks() const = 0;
    // All chunks joined as the editor's UTF-8, after storing the editor's
    // text into the current one.
    virtual std::string joinedUtf8() = 0;
    // The same text handed to `write` chunk by chunk, so that it is never
    // joined in memory; stops at the first false `write` and returns it.
    virtual bool writeJoinedUtf8(const std::function<bool(std::string_view utf8)>& write) = 0;
};

}  // namespace qm
