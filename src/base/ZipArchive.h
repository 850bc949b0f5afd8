#pragma once
// ZIP archives of documents, copies and backups.
//
// Entry names: read as UTF-8 when the entry's UTF-8 flag is set, otherwise
// as GBK (what Chinese Windows tools write); written as UTF-8 with the flag.
// Extraction refuses any entry that would land outside the target folder,
// and any name longer than the file system allows (a path component of
// more than NAME_MAX bytes, a whole path of PATH_MAX or more). Of several
// entries that land on the same file, the first is extracted and the later
// ones are skipped: replaceEntry rewrites the first entry of a name too, so
// what a document shows is what it saves into.
//
// Archives are written through writeFileAtomic: a new archive takes the old
// one's permissions and owner, and a link at the path is followed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct ZipResult {
    bool ok = false;
    std::string error;
    std::vector<std::filesystem::path> files;  // extracted or packed files, in archive order
    std::vector<std::string> names;            // their entry names (UTF-8), when extracted
    bool limitExceeded = false;                // refused as a likely zip bomb
    bool cancelled = false;                    // the progress callback asked to stop
    bool nameTooLong = false;                  // refused: an entry name the file system cannot hold
    bool tooManyEntries = false;               // refused: more entries than ZipLimits::maxEntries
    std::vector<std::string> skipped;          // later entries that landed on a file an earlier one wrote
    explicit operator bool() const { return ok; }
};

// What an archive may expand to. A document archive that grows past these
// is refused before it fills the disk or the memory.
struct ZipLimits {
    std::uint64_t maxExpanded = std::uint64_t{1} << 30;  // 1 GiB, all entries together
    std::uint64_t maxRatio = 200;                        // expanded : compressed
    // Small entries of repeated text compress far better than 1:200; the
    // ratio counts only once this much has been expanded.
    std::uint64_t ratioFloor = std::uint64_t{1} << 20;
    // Every entry costs a file and a folder check: tens of thousands of
    // empty entries make a small archive that takes minutes to unpack.
    std::uint64_t maxEntries = 10000;
};

// Entries done out of all entries, after each entry (and once at 0);
// returning false stops the work: nothing more is extracted, and a packed
// archive is dropped like any failed one.
using ZipProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class ZipArchive {
public:
    // Unpacks every entry below `folder` (created as needed).
    static ZipResult extractAll(const std::filesystem::path& zipFile, const std::filesystem::path& folder,
                                const ZipLimits& limits = {}, const ZipProgress& progress = {});

    // Writes `target` as a copy of `source` in which the entry `entryName`
    // (UTF-8) holds `bytes`; every other entry is copied as it is stored,
    // with its name, folder entries and place in the archive. An entry the
    // source lacks is added at the end. Written atomically (`target` may be
    // `source`).
    static ZipResult replaceEntry(const std::filesystem::path& source, const std::filesystem::path& target,
                                  const std::string& entryName, std::string_view bytes);

    // Packs the files below `folder` (names relative to it) into `zipFile`,
    // written atomically: a failure leaves an existing archive whole.
    static ZipResult compressFolder(const std::filesystem::path& folder, const std::filesystem::path& zipFile,
                                    const ZipProgress& progress = {});

    // Packs the given files under their bare file names.
    static ZipResult compressFiles(const std::vector<std::filesystem::path>& files,
                                   const std::filesystem::path& zipFile);
};

}  // namespace qm
