#include "settings/FolderListing.h"

#include <algorithm>

#include "codec/TextCodec.h"

namespace fs = std::filesystem;

namespace qm {

std::vector<std::string> fileStemsInFolder(const fs::path& folder, std::string_view extension) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != extension) continue;
        out.push_back(utf8ToAnsi(entry.path().stem().string()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace qm
