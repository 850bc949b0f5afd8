#pragma once
// ZIP archives of documents, copies and backups.
//
// Entry names: read as UTF-8 when the entry's UTF-8 flag is set, otherwise
// as GBK (what Chinese Windows tools write); written as UTF-8 with the flag.
// Extraction refuses any entry that would land outside the target folder.

#include <filesystem>
#include <string>
#include <vector>

namespace qm {

struct ZipResult {
    bool ok = false;
    std::string error;
    std::vector<std::filesystem::path> files;  // extracted or packed files, in archive order
    explicit operator bool() const { return ok; }
};

class ZipArchive {
public:
    // Unpacks every entry below `folder` (created as needed).
    static ZipResult extractAll(const std::filesystem::path& zipFile, const std::filesystem::path& folder);

    // Packs the files below `folder` (names relative to it) into `zipFile`,
    // written atomically: a failure leaves an existing archive whole.
    static ZipResult compressFolder(const std::filesystem::path& folder, const std::filesystem::path& zipFile);

    // Packs the given files under their bare file names.
    static ZipResult compressFiles(const std::vector<std::filesystem::path>& files,
                                   const std::filesystem::path& zipFile);
};

}  // namespace qm
