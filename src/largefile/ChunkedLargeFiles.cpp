/*
 * Builds the chunks, then shows chunk 1 through the callback or directly; returns whether the
 * whole file was read.
 */
#include "largefile/ChunkedLargeFiles.h"

namespace qm {

bool ChunkedLargeFiles::loadChunks(const std::filesystem::path& file, TextEncoding encoding) {
    const bool whole = chunks_.loadFile(file, encoding);
    if (showChunks_)
        showChunks_();
    else
        chunks_.switchTo(1);
    return whole;
}

}  // namespace qm
