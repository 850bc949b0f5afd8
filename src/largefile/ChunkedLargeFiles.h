#pragma once
// The document's large-file handler over the one ChunkSet: the method
// question, the chunks, and showing the first chunk once they are built.

#include <functional>
#include <string>
#include <string_view>

#include "document/LargeFileHandler.h"
#include "largefile/ChunkSet.h"

namespace qm {

class ChunkedLargeFiles : public LargeFileHandler {
public:
    // showChunks runs after the chunks are built: the windowed program opens
    // the chunk window "虚拟分块", which shows chunk 1. Without it chunk 1
    // is put in the editor directly.
    ChunkedLargeFiles(ChunkSet& chunks, std::function<void()> showChunks = {})
        : chunks_(chunks), showChunks_(std::move(showChunks)) {}

    LargeFileMethod chooseMethod(std::uint64_t byteCount) override { return chunks_.chooseMethod(byteCount); }
    bool loadChunks(const std::filesystem::path& file, TextEncoding encoding) override;
    void reset() override { chunks_.reset(); }
    bool active() const override { return chunks_.active(); }
    std::size_t badBytes() const override { return chunks_.badBytes(); }
    linebreaks::Survey lineBreaks() const override { return chunks_.lineBreaks(); }
    std::string joinedUtf8() override { return chunks_.joined(); }
    bool writeJoinedUtf8(const std::function<bool(std::string_view utf8)>& write) override {
        return chunks_.writeJoined(write);
    }

private:
    ChunkSet& chunks_;
    std::function<void()> showChunks_;
};

}  // namespace qm
