#include "largefile/ChunkedLargeFiles.h"

namespace qm {

void ChunkedLargeFiles::loadChunks(std::string_view bytes, TextEncoding encoding) {
    chunks_.load(bytes, encoding);
    if (showChunks_)
        showChunks_();
    else
        chunks_.switchTo(1);
}

}  // namespace qm
