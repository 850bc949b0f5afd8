#pragma once
// The one way the program reads and writes whole files.
//
// Writes are atomic: the bytes go to a temporary file in the target's folder,
// are flushed to disk, get the old file's permissions and are renamed over
// the target. A failed write leaves the old file whole.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qm {

struct WriteOptions {
    // When the target is a symbolic link, write the file it points to
    // (documents). Off: the link itself is replaced by a regular file, so a
    // link planted in a shared folder never redirects the write.
    bool followSymlink = true;
};

struct WriteResult {
    bool ok = false;
    std::string error;  // system message when !ok
    explicit operator bool() const { return ok; }
};

// Reads the whole file; false when it cannot be opened or read.
bool readFile(const std::filesystem::path& path, std::string& bytes);
// The same for a path relative to an open folder (many files of one
// folder read in a row: the archive's body search).
bool readFileAt(int directoryFd, const char* relativePath, std::string& bytes);

// Atomic whole-file write (see above).
WriteResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                            const WriteOptions& options = {});

// The same write with the content made piece by piece, so a large result
// never has to sit in memory whole: `produce` hands each piece to `write`
// (which is false once writing failed) and returns false to give up, which
// leaves the old file as it was.
using WritePiece = std::function<bool(std::string_view piece)>;
WriteResult writeFileAtomic(const std::filesystem::path& path, const std::function<bool(const WritePiece&)>& produce,
                            const WriteOptions& options = {});

// Appends bytes to a file, creating it; used for logs of outside programs only.
bool appendFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace qm
