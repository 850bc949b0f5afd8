/*
 * Lists the stems of a folder's files that have one extension, and tells whether a name is a
 * single plain file name.
 */
#include "settings/FolderListing.h"

#include <algorithm>

#include "codec/TextCodec.h"

namespace fs = std::filesystem;

namespace qm {

std::vector<std::string> fileStemsInFolder(const fs::path& folder, std::string_view extension) {
    std::vector<std::string> out;
    std::error_code ec;
    // Errors are reported through ec, so a missing folder gives an empty iteration and an empty
    // list instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        // The extension comparison is exact, so only files ending in exactly `extension` are
        // listed.
        if (!entry.is_regular_file(ec) || entry.path().extension() != extension) continue;
        out.push_back(utf8ToAnsi(entry.path().stem().string()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace qm

namespace qm {

bool isPlainFileName(std::string_view utf8) {
    if (utf8.empty() || utf8 == "." || utf8 == "..") return false;
    for (unsigned char c : utf8) {
        // Control bytes and DEL are refused, while bytes 0x80 and above pass, so multibyte UTF-8
        // characters are allowed.
        if (c < 0x20 || c == 0x7F) return false;
        if (std::string_view("\"\\/?*|<>:").find(static_cast<char>(c)) != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace qm
