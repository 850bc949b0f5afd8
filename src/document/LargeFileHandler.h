#pragma once
// What the document needs from the large-file machinery (the method
// question and the virtual chunks).

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

enum class LargeFileMethod : int { Cancelled = 0, Direct = 1, Quick = 2, Chunks = 3 };

class LargeFileHandler {
public:
    virtual ~LargeFileHandler() = default;
    // Asks how to open a file of this size.
    virtual LargeFileMethod chooseMethod(std::uint64_t byteCount) = 0;
    // Builds the chunks from the file's bytes and shows the first one.
    virtual void loadChunks(std::string_view bytes, TextEncoding encoding) = 0;
    // Releases every chunk.
    virtual void reset() = 0;
    virtual bool active() const = 0;
    // All chunks joined as Ansi text, after storing the editor's text into the current one.
    virtual std::string joinedAnsi() = 0;
};

}  // namespace qm
